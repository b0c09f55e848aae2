// The EXIF reader: dates and camera models from JPEG bytes built in code, in both byte orders,
// with the limits on entries, text counts and block placement, and hostile offsets and truncation.
#include "scene/exif_dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/mulberry32.h"
#include "scene/exif_fixtures.h"

namespace {

ExifInfo readBytes(const std::string& bytes)
{
    // An exact-size copy, so a read past the end is caught by the address sanitizer.
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    return readExifDateCamera(copy.data(), copy.size());
}

const std::string dateTime = "2001:02:03 04:05:06";
const std::string original = "1999:12:31 23:59:59";

ExifLayout cameraWithBothDates(bool little)
{
    ExifLayout layout;
    layout.littleEndian = little;
    layout.first = {{exifDateTime, dateTime}, {exifModel, "Cam X"}};
    layout.sub = {{exifDateTimeOriginal, original}};
    return layout;
}

} // namespace

TEST(ExifDates, ReadsTheTakenDateAndCameraInEitherByteOrder)
{
    struct Case
    {
        const char* name;
        ExifLayout layout;
        std::string taken;
        std::string camera;
    };
    ExifLayout onlyDateTime;
    onlyDateTime.first = {{exifModel, "Cam X"}, {exifDateTime, dateTime}};
    ExifLayout unreadableOriginal = cameraWithBothDates(true);
    unreadableOriginal.sub = {{exifDateTimeOriginal, "", 1}};
    ExifLayout shortModel;
    shortModel.first = {{exifModel, "A7"}};
    ExifLayout firstModelWins;
    firstModelWins.first = {{exifModel, "First"}};
    firstModelWins.sub = {{exifModel, "Second"}};
    ExifLayout paddedModel;
    paddedModel.first = {{exifModel, std::string("Cam Y  \0 \0", 10), 12}};
    ExifLayout modelCountOne;
    modelCountOne.first = {{exifModel, "", 1}};
    ExifLayout modelCount300;
    modelCount300.first = {{exifModel, std::string(299, 'm'), 300}};
    ExifLayout modelCount256;
    modelCount256.first = {{exifModel, std::string(255, 'm'), 256}};
    ExifLayout entries512 = cameraWithBothDates(true);
    entries512.fillerEntries = 512 - 3;
    ExifLayout entries513 = cameraWithBothDates(false);
    entries513.fillerEntries = 513 - 3;
    ExifLayout controlBytes;
    controlBytes.first = {{exifModel, "Cam\nX\r\"1\",2"}, {exifDateTime, std::string("2001:02\0:03", 11)}};

    const Case cases[] = {
        {"little-endian, original over DateTime", cameraWithBothDates(true), original, "Cam X"},
        {"big-endian reads the same", cameraWithBothDates(false), original, "Cam X"},
        {"DateTime alone", onlyDateTime, dateTime, "Cam X"},
        {"unreadable original empties the date", unreadableOriginal, "", "Cam X"},
        {"text inside the entry", shortModel, "", "A7"},
        {"first model kept", firstModelWins, "", "First"},
        {"trailing blanks and zero bytes dropped", paddedModel, "", "Cam Y"},
        {"count 1 ignored", modelCountOne, "", ""},
        {"count 300 ignored", modelCount300, "", ""},
        {"count 256 read", modelCount256, "", std::string(255, 'm')},
        {"512 entries read", entries512, original, "Cam X"},
        {"513 entries ignored with the sub-IFD", entries513, "", ""},
        {"control bytes become blanks", controlBytes, "2001:02 :03", "Cam X \"1\",2"},
    };
    for (const Case& c : cases) {
        const ExifInfo info = readBytes(exifJpeg(c.layout));
        EXPECT_EQ(info.taken, c.taken) << c.name;
        EXPECT_EQ(info.camera, c.camera) << c.name;
    }
}

TEST(ExifDates, FindsTheBlockBehindOtherSegmentsButNotBeyondTheBytesGiven)
{
    ExifLayout layout = cameraWithBothDates(true);
    layout.segmentBefore = 1000;
    EXPECT_EQ(readBytes(exifJpeg(layout)).camera, "Cam X");

    // The block ends past the first 64 KiB: handed only those bytes, the reader finds nothing.
    layout.segmentBefore = 65500;
    const std::string jpeg = exifJpeg(layout);
    ASSERT_GT(jpeg.size(), 65536u);
    EXPECT_EQ(readBytes(jpeg).camera, "Cam X");
    const ExifInfo cut = readBytes(jpeg.substr(0, 65536));
    EXPECT_EQ(cut.camera, "");
    EXPECT_EQ(cut.taken, "");
}

TEST(ExifDates, RejectsWhatIsNotAJpegWithAnExifSegment)
{
    const std::string good = exifJpeg(cameraWithBothDates(true));
    std::string noSignature = good;
    noSignature[6] = 'X'; // "Exif" becomes "ExXf"
    std::string endFirst = "\xFF\xD8\xFF\xD9" + good.substr(2);
    std::string scanFirst = good;
    scanFirst.insert(2, std::string("\xFF\xDA\x00\x04\x00\x00", 6));
    const std::string cases[] = {
        "",
        "\xFF\xD8",
        "\x89PNG\r\n\x1A\n" + good.substr(2),
        noSignature,
        endFirst,
        scanFirst,
        std::string("\xFF\xD8\xFF\xE1\x00\x01", 6) + good.substr(2), // a length below 2
    };
    for (const std::string& bytes : cases) {
        const ExifInfo info = readBytes(bytes);
        EXPECT_EQ(info.taken, "") << bytes.size();
        EXPECT_EQ(info.camera, "") << bytes.size();
    }
}

TEST(ExifDates, HostileOffsetsAndEveryTruncationStayInsideTheBytes)
{
    const std::string good = exifJpeg(cameraWithBothDates(false));
    // Every prefix of a good file: whatever is found must be a whole value, never a partial read.
    for (size_t length = 0; length <= good.size(); ++length) {
        const ExifInfo info = readBytes(good.substr(0, length));
        EXPECT_TRUE(info.camera.empty() || info.camera == "Cam X") << length;
    }

    // Offsets near 2^32 would wrap around in 32-bit sums; each must read nothing.
    ExifBlock block;
    const std::string tiff = exifTiff(cameraWithBothDates(true));
    std::vector<unsigned char> data(tiff.begin(), tiff.end());
    block.data = data.data();
    block.size = data.size();
    block.littleEndian = true;
    EXPECT_EQ(exifU32(block, data.size() - 3), 0u);
    EXPECT_EQ(exifU32(block, 0xFFFFFFFFull), 0u);
    EXPECT_EQ(exifU32(block, 4), 8u);
    ExifInfo info;
    EXPECT_EQ(readExifIfd(block, 0xFFFFFFFEull, true, info), 0u);
    EXPECT_EQ(exifAscii(block, data.size() - 11), "");

    for (uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFF8u, static_cast<uint32_t>(data.size())}) {
        // The Model entry is the second of the first IFD; its value field holds the text's offset.
        std::vector<unsigned char> bent = data;
        const size_t modelValue = 8 + 2 + 12 + 8;
        for (int i = 0; i < 4; ++i)
            bent[modelValue + i] = static_cast<unsigned char>(offset >> (8 * i));
        // The first IFD offset too, in a second copy.
        std::vector<unsigned char> lost = data;
        for (int i = 0; i < 4; ++i)
            lost[4 + i] = static_cast<unsigned char>(offset >> (8 * i));
        for (const std::vector<unsigned char>* tiffBytes : {&bent, &lost}) {
            std::string jpeg = "\xFF\xD8";
            appendSegment(jpeg, 0xE1,
                          std::string("Exif\0\0", 6) + std::string(tiffBytes->begin(), tiffBytes->end()));
            const ExifInfo got = readBytes(jpeg);
            EXPECT_EQ(got.camera, "") << offset;
        }
    }
}

TEST(ExifDates, DamagedBytesAnywhereNeverLeadOutsideTheBuffer)
{
    ExifLayout layout = cameraWithBothDates(true);
    layout.first.push_back({exifModel, "Second"});
    const std::string good = exifJpeg(layout);
    Mulberry32 random{12345};
    for (int round = 0; round < 3000; ++round) {
        std::string bent = good;
        // A few bytes set to values that matter most to offsets and counts.
        const uint32_t changes = 1 + random.next() % 4;
        for (uint32_t i = 0; i < changes; ++i) {
            const uint32_t at = random.next() % bent.size();
            const unsigned char values[] = {
                0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, static_cast<unsigned char>(random.next())};
            bent[at] = static_cast<char>(values[random.next() % sizeof values]);
        }
        const ExifInfo info = readBytes(bent);
        EXPECT_LE(info.camera.size(), 255u) << round;
        EXPECT_LE(info.taken.size(), 255u) << round;
    }
}
