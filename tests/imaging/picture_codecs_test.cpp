// Each codec on a small picture made here (or one tiny stored file), chosen by content whatever the
// file is called; cut, corrupted and oversized copies of each fail without harm.
#include "imaging/exif_orientation.h"
#include "imaging/photo_decoder.h"
#include "imaging/picture_codecs.h"
#include "picture_fixtures.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "support/allocation_watch.h"

namespace {

struct CodecFixture
{
    const char* name;
    PictureKind kind;
    Bytes bytes;
    int tolerance;   // lossy codecs move colours a little
    bool keepsAlpha; // the transparent corner survives
};

// The quadrant picture with its top-left 8 x 8 corner fully transparent, 40 x 30.
Image codecPicture()
{
    Image picture = quadrantPicture(40, 30);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            picture.pixels[(std::size_t(y) * 40 + std::size_t(x)) * 4 + 3] = 0;
    return picture;
}

const std::vector<CodecFixture>& codecFixtures()
{
    static const std::vector<CodecFixture> fixtures = [] {
        ScratchFolder scratch;
        Image picture = codecPicture();
        std::vector<CodecFixture> all = {
            {"jpeg", PictureKind::jpeg, encodeJpeg(picture), 12, false},
            {"png", PictureKind::png, encodePng(picture), 0, true},
            {"gif", PictureKind::gif, encodeGif(picture), 0, true},
            {"bmp 24-bit bottom-up", PictureKind::bmp, encodeBmp(picture, 0), 0, false},
            {"bmp 32-bit top-down", PictureKind::bmp, encodeBmp(picture, 1), 0, true},
            {"bmp 8-bit palette", PictureKind::bmp, encodeBmp(picture, 2), 0, false},
            {"bmp 8-bit run-length", PictureKind::bmp, encodeBmp(picture, 3), 0, false},
            {"bmp 4-bit run-length", PictureKind::bmp, encodeBmp(picture, 4), 0, false},
            {"tiff", PictureKind::tiff, encodeTiff(picture, scratch.path + "/p.tif"), 0, true},
            {"webp lossy", PictureKind::webp, encodeWebp(picture, false), 16, true},
            {"webp lossless", PictureKind::webp, encodeWebp(picture, true), 0, true},
            {"jpeg xr", PictureKind::jxr, readFileBytes(NUVRA_TEST_DATA "/quadrants.jxr"), 0, false},
            {"heic", PictureKind::heif, readFileBytes(NUVRA_TEST_DATA "/quadrants.heic"), 20, true},
            {"avif", PictureKind::heif, encodeAvif(picture), 20, true},
        };
        return all;
    }();
    return fixtures;
}

ByteView view(const Bytes& bytes)
{
    return ByteView(bytes.data(), bytes.size());
}

// A copy with four bytes past the signature flipped where a small fixed generator points; state
// carries the generator from one copy to the next, so every run damages the same places.
Bytes damagedCopy(const Bytes& sound, uint32_t& state)
{
    Bytes damaged = sound;
    for (int hit = 0; hit < 4; ++hit) {
        state = state * 1664525u + 1013904223u;
        std::size_t at = 4 + state % (damaged.size() - 4);
        damaged[at] = uint8_t(damaged[at] ^ (state >> 24 | 1));
    }
    return damaged;
}

} // namespace

TEST(PictureCodecs, EachFormatIsRecognisedByContentAndDecoded)
{
    for (const CodecFixture& f : codecFixtures()) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.bytes.empty());
        EXPECT_EQ(pictureKindOf(view(f.bytes)), f.kind);
        PictureInfo info;
        ASSERT_TRUE(readPictureInfo(f.kind, view(f.bytes), info));
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(info.height, 30);
        EXPECT_EQ(info.orientation, 1);
        Image out;
        ASSERT_TRUE(decodePicture(f.kind, view(f.bytes), 40, 30, out));
        ASSERT_EQ(out.width, 40);
        ASSERT_EQ(out.height, 30);
        EXPECT_TRUE(nearColour(pixelAt(out, 15, 12), quadrantRed, f.tolerance));
        EXPECT_TRUE(nearColour(pixelAt(out, 30, 7), quadrantGreen, f.tolerance));
        EXPECT_TRUE(nearColour(pixelAt(out, 10, 25), quadrantBlue, f.tolerance));
        EXPECT_TRUE(nearColour(pixelAt(out, 30, 25), quadrantWhite, f.tolerance));
        if (f.keepsAlpha) {
            EXPECT_LE(pixelAt(out, 2, 2)[3], f.tolerance);
        }
    }
}

TEST(PictureCodecs, DecodePhotoIgnoresTheFileName)
{
    ScratchFolder folder;
    for (const CodecFixture& f : codecFixtures()) {
        SCOPED_TRACE(f.name);
        // Every picture saved under a name that claims another format.
        std::string path = folder.path + "/misnamed.gif";
        if (f.kind == PictureKind::gif) path = folder.path + "/misnamed.jpg";
        writeFileBytes(path, f.bytes);
        Image out;
        float aspect = 0.0f;
        ASSERT_TRUE(decodePhoto(path, 20, 20, out, aspect));
        EXPECT_FLOAT_EQ(aspect, 40.0f / 30.0f);
        for (std::size_t i = 3; i < out.pixels.size(); i += 4)
            ASSERT_EQ(out.pixels[i], 255);
        EXPECT_TRUE(nearColour(pixelAt(out, 14, 14), quadrantWhite, f.tolerance + 8));
        if (f.keepsAlpha) {
            EXPECT_TRUE(nearColour(pixelAt(out, 0, 0), {10, 15, 20, 255}, f.tolerance + 8));
        }
    }
}

TEST(PictureCodecs, CutFilesFail)
{
    ScratchFolder folder;
    for (const CodecFixture& f : codecFixtures()) {
        SCOPED_TRACE(f.name);
        for (std::size_t keep : {std::size_t(0), std::size_t(12), f.bytes.size() / 2, f.bytes.size() - 12}) {
            SCOPED_TRACE(keep);
            std::string path = folder.path + "/cut";
            writeFileBytes(path, Bytes(f.bytes.begin(), f.bytes.begin() + std::ptrdiff_t(keep)));
            Image out;
            float aspect = 0.0f;
            EXPECT_FALSE(decodePhoto(path, 20, 20, out, aspect));
        }
    }
}

TEST(PictureCodecs, DamagedFilesNeverEndTheProgram)
{
    // Deterministic damage at spread-out places; the answer may be either, but the call returns.
    for (const CodecFixture& f : codecFixtures()) {
        SCOPED_TRACE(f.name);
        uint32_t state = 12345;
        // A JPEG XR call starts a helper process each time: fewer rounds keep the test quick.
        const int rounds = f.kind == PictureKind::jxr ? 4 : 16;
        for (int round = 0; round < rounds; ++round) {
            const Bytes damaged = damagedCopy(f.bytes, state);
            PictureInfo info;
            Image out;
            if (readPictureInfo(f.kind, view(damaged), info) && pictureSizeAllowed(info.width, info.height))
                (void)decodePicture(f.kind, view(damaged), info.width, info.height, out);
        }
    }
}

namespace {

void patch16(Bytes& b, std::size_t at, uint16_t v, bool big)
{
    b[at] = uint8_t(big ? v >> 8 : v);
    b[at + 1] = uint8_t(big ? v : v >> 8);
}

void patch32(Bytes& b, std::size_t at, uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = uint8_t(v >> (big ? 24 - 8 * i : 8 * i));
}

uint32_t crc32Of(const uint8_t* data, std::size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Rewrites the picture's header to claim 20000 x 20000 pixels (4 x 10^8, over the limit).
Bytes claimHugeSize(const CodecFixture& f)
{
    Bytes b = f.bytes;
    const uint16_t side = 20000;
    switch (f.kind) {
    case PictureKind::jpeg:
        for (std::size_t at = 2; at + 9 < b.size(); ++at)
            if (b[at] == 0xFF && b[at + 1] == 0xC0) { // baseline frame header: height, then width
                patch16(b, at + 5, side, true);
                patch16(b, at + 7, side, true);
                break;
            }
        break;
    case PictureKind::png:
        patch32(b, 16, side, true);
        patch32(b, 20, side, true);
        patch32(b, 29, crc32Of(&b[12], 17), true);
        break;
    case PictureKind::gif:
        patch16(b, 6, side, false);
        patch16(b, 8, side, false);
        break;
    case PictureKind::bmp:
        patch32(b, 18, side, false);
        patch32(b, 22, side, false);
        break;
    case PictureKind::tiff: {
        // libtiff writes little-endian here; find the width and length entries of the first IFD.
        uint32_t ifd = uint32_t(b[4] | (b[5] << 8) | (b[6] << 16) | (b[7] << 24));
        uint16_t count = uint16_t(b[ifd] | (b[ifd + 1] << 8));
        for (uint16_t i = 0; i < count; ++i) {
            std::size_t entry = ifd + 2 + std::size_t(i) * 12;
            uint16_t tag = uint16_t(b[entry] | (b[entry + 1] << 8));
            uint16_t type = uint16_t(b[entry + 2] | (b[entry + 3] << 8));
            if (tag == 256 || tag == 257) {
                if (type == 3)
                    patch16(b, entry + 8, side, false);
                else
                    patch32(b, entry + 8, side, false);
            }
        }
        break;
    }
    default:
        return {};
    }
    return b;
}

} // namespace

namespace {

// A 2 x 2 PNG of 16-bit samples with no gamma chunk, every sample 0x8080 and alpha (when there is
// one) opaque, written by hand with a stored deflate block.
Bytes sixteenBitPng(uint8_t colourType, int samplesPerPixel)
{
    Bytes raw;
    for (int y = 0; y < 2; ++y) {
        raw.push_back(0); // no filter
        for (int i = 0; i < 2 * samplesPerPixel; ++i) {
            const bool alpha = (colourType & 4) != 0 && i % samplesPerPixel == samplesPerPixel - 1;
            raw.push_back(alpha ? 0xFF : 0x80);
            raw.push_back(alpha ? 0xFF : 0x80);
        }
    }
    Bytes zlib = {0x78, 0x01, 0x01, uint8_t(raw.size()), uint8_t(raw.size() >> 8), uint8_t(~raw.size()),
                  uint8_t(~raw.size() >> 8)};
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    for (int i = 0; i < 4; ++i) zlib.push_back(uint8_t(adler >> (24 - 8 * i)));

    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&png](const char* type, const Bytes& data) {
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        for (int i = 0; i < 4; ++i) png.push_back(uint8_t(data.size() >> (24 - 8 * i)));
        png.insert(png.end(), body.begin(), body.end());
        const uint32_t crc = crc32Of(body.data(), body.size());
        for (int i = 0; i < 4; ++i) png.push_back(uint8_t(crc >> (24 - 8 * i)));
    };
    chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 16, colourType, 0, 0, 0});
    chunk("IDAT", zlib);
    chunk("IEND", {});
    return png;
}

} // namespace

TEST(PictureCodecs, SixteenBitPngsWithoutGammaKeepTheirValues)
{
    // What image editors write for 16-bit pictures: sRGB values and no gamma chunk. Each kind must
    // read back as the same mid-grey that an 8-bit copy gives.
    const struct
    {
        const char* name;
        uint8_t colourType;
        int samples;
    } kinds[] = {{"grey", 0, 1}, {"grey and alpha", 4, 2}, {"RGB", 2, 3}, {"RGBA", 6, 4}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const Bytes png = sixteenBitPng(kind.colourType, kind.samples);
        ASSERT_EQ(pictureKindOf(view(png)), PictureKind::png);
        Image out;
        ASSERT_TRUE(decodePicture(PictureKind::png, view(png), 2, 2, out));
        ASSERT_EQ(out.width, 2);
        EXPECT_TRUE(nearColour(pixelAt(out, 1, 1), Rgba{128, 128, 128, 255}, 1))
            << int(pixelAt(out, 1, 1)[0]) << " " << int(pixelAt(out, 1, 1)[3]);
    }
}

TEST(PictureCodecs, HeadersClaimingTooManyPixelsAreRefused)
{
    ScratchFolder folder;
    int tried = 0;
    for (const CodecFixture& f : codecFixtures()) {
        Bytes huge = claimHugeSize(f);
        if (huge.empty()) continue;
        SCOPED_TRACE(f.name);
        ++tried;
        PictureInfo info;
        // A JPEG's header may claim more: it decodes reduced, and what it decodes is held to the limit.
        EXPECT_EQ(readPictureInfo(f.kind, view(huge), info), f.kind == PictureKind::jpeg);
        Image out;
        EXPECT_FALSE(decodePicture(f.kind, view(huge), 20000, 20000, out));
        EXPECT_TRUE(out.pixels.empty());
        std::string path = folder.path + "/huge";
        writeFileBytes(path, huge);
        float aspect = 0.0f;
        EXPECT_FALSE(decodePhoto(path, 244, 244, out, aspect));
    }
    EXPECT_GE(tried, 7);
}

namespace {

// Bytes from pairs of hexadecimal digits.
Bytes fromHex(std::string_view hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

} // namespace

TEST(PictureCodecs, NoAllocationExceedsWhatTheFileCanHold)
{
    if (!AllocationWatch::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // 41 bytes: a PNG header, then an eXIf chunk whose length field claims 0x78000009 bytes.
    const Bytes claimsTwoGigabytes =
        fromHex("89504e470d0a1a0a0000000d4948445200000020000000180802000000143168"
                "637800000965584966");
    ASSERT_EQ(claimsTwoGigabytes.size(), 41u);
    AllocationWatch watch;
    PictureInfo info;
    EXPECT_FALSE(readPictureInfo(PictureKind::png, view(claimsTwoGigabytes), info));
    Image out;
    EXPECT_FALSE(decodePicture(PictureKind::png, view(claimsTwoGigabytes), 32, 24, out));
    // libpng's own state takes a few kilobytes; nothing the file claims is allocated.
    EXPECT_LT(watch.largestBlock(), std::size_t(64 * 1024));
}

TEST(PictureCodecs, SizeLimits)
{
    EXPECT_TRUE(pictureSizeAllowed(16384, 16384)); // exactly 2^28 pixels
    EXPECT_FALSE(pictureSizeAllowed(16384, 16385));
    EXPECT_FALSE(pictureSizeAllowed(65536, 1));
    EXPECT_FALSE(pictureSizeAllowed(0, 5));
    EXPECT_FALSE(pictureSizeAllowed(5, -1));
}

TEST(PictureCodecs, UnknownContentIsNoPicture)
{
    const std::string texts[] = {"", "hello world", "RIFFxxxxWAVE", "\xFF\xD8", "GIF88a......"};
    for (const std::string& text : texts) {
        ByteView bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        EXPECT_EQ(pictureKindOf(bytes), PictureKind::unknown) << text;
    }
}

TEST(ExifOrientation, ReadsOnlyShortValuesOfTheFirstDirectory)
{
    struct Case
    {
        Bytes block;
        int32_t expected;
    };
    Bytes cut = exifBlock(true, 3, 6);
    cut.resize(cut.size() - 10);
    Bytes badOffset = exifBlock(true, 3, 6);
    badOffset[4] = 0xF0;
    const Case cases[] = {
        {exifBlock(true, 3, 6), 6},
        {exifBlock(false, 3, 8), 8},
        {exifBlock(true, 4, 6), 1},
        {exifBlock(true, 3, 9), 9},
        {cut, 1},
        {badOffset, 1},
        {Bytes{'I', 'I', 42, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiffBlockOrientation(view(c.block)), c.expected);
}

TEST(ExifOrientation, FoundInEachContainer)
{
    const Bytes exif = exifBlock(true, 3, 6);
    Bytes jpeg = withExif(encodeJpeg(quadrantPicture(8, 8)), exif);
    EXPECT_EQ(jpegOrientation(view(jpeg)), 6);

    // PNG: an "eXIf" chunk after the header chunk (its CRC is not checked by the reader).
    Bytes png = encodePng(quadrantPicture(8, 8));
    Bytes chunk = {0, 0, 0, uint8_t(exif.size()), 'e', 'X', 'I', 'f'};
    chunk.insert(chunk.end(), exif.begin(), exif.end());
    chunk.insert(chunk.end(), {0, 0, 0, 0});
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    EXPECT_EQ(pngOrientation(view(png)), 6);

    // WebP: an "EXIF" chunk after the image chunk.
    Bytes webp = encodeWebp(quadrantPicture(8, 8), true);
    Bytes riff = {'E', 'X', 'I', 'F', uint8_t(exif.size()), 0, 0, 0};
    riff.insert(riff.end(), exif.begin(), exif.end());
    webp.insert(webp.end(), riff.begin(), riff.end());
    EXPECT_EQ(webpOrientation(view(webp)), 6);

    // Without metadata every container says 1.
    Bytes plain = encodeJpeg(quadrantPicture(8, 8));
    EXPECT_EQ(jpegOrientation(view(plain)), 1);
}

TEST(ExifOrientation, FoundPastFillBytesAndOddLengthChunks)
{
    const Bytes exif = exifBlock(false, 3, 6);
    const Bytes withSegment = withExif(encodeJpeg(quadrantPicture(8, 8)), exif);
    struct Case
    {
        const char* what;
        std::size_t at;    // where the bytes go into the JPEG with its EXIF segment right after SOI
        Bytes inserted;
    };
    // Cameras pad between segments with 0xFF fill bytes; a fill byte is no end of the headers.
    const Case cases[] = {
        {"fill bytes right after the start marker", 2, {0xFF, 0xFF, 0xFF}},
        {"a comment, then fill bytes, then the EXIF segment", 2, {0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes jpeg = withSegment;
        jpeg.insert(jpeg.begin() + std::ptrdiff_t(c.at), c.inserted.begin(), c.inserted.end());
        EXPECT_EQ(jpegOrientation(view(jpeg)), 6);
        PictureInfo info;
        ASSERT_TRUE(readPictureInfo(PictureKind::jpeg, view(jpeg), info));
        EXPECT_EQ(info.orientation, 6);
    }

    // WebP: a chunk of odd length is followed by one padding byte before the next chunk starts.
    for (uint8_t oddLength : {uint8_t(1), uint8_t(3)}) {
        SCOPED_TRACE(int(oddLength));
        Bytes webp = encodeWebp(quadrantPicture(8, 8), true);
        Bytes odd = {'X', 'T', 'R', 'A', oddLength, 0, 0, 0};
        odd.insert(odd.end(), oddLength, 0x45);
        odd.push_back(0); // the padding byte
        webp.insert(webp.end(), odd.begin(), odd.end());
        Bytes riff = {'E', 'X', 'I', 'F', uint8_t(exif.size()), 0, 0, 0};
        riff.insert(riff.end(), exif.begin(), exif.end());
        webp.insert(webp.end(), riff.begin(), riff.end());
        EXPECT_EQ(webpOrientation(view(webp)), 6);
    }
}

TEST(PictureCodecs, GarbageBehindEachSignatureFails)
{
    ScratchFolder folder;
    const std::string signatures[] = {
        std::string("\xFF\xD8\xFF\xE0", 4),
        std::string("\x89PNG\r\n\x1A\n", 8),
        "GIF89a",
        "BM",
        std::string("II*\0", 4),
        std::string("MM\0*", 4),
        "RIFF\x40\0\0\0WEBPVP8 ",
        std::string("\0\0\0\x18"
                    "ftypheic\0\0\0\0mif1heic",
                    24),
        std::string("II\xBC\x01", 4),
    };
    for (const std::string& signature : signatures) {
        for (uint8_t filler : {uint8_t(0x00), uint8_t(0x5A), uint8_t(0xFF)}) {
            Bytes bytes(signature.begin(), signature.end());
            bytes.resize(bytes.size() + 300, filler);
            std::string path = folder.path + "/garbage";
            writeFileBytes(path, bytes);
            Image out;
            float aspect = 0.0f;
            EXPECT_FALSE(decodePhoto(path, 32, 32, out, aspect))
                << int(pictureKindOf(view(bytes))) << " " << int(filler);
        }
    }
}

TEST(PictureCodecs, RunLengthJumpsLeaveTransparentPixels)
{
    // A 4 x 2 red picture whose bottom row, stored first, is one red pixel, a jump of two, one red.
    Bytes bmp = encodeBmp(flatPicture(4, 2, quadrantRed), 3);
    const Bytes plainRow = {4, 0, 0, 0};
    const Bytes jumpingRow = {1, 0, 0, 2, 2, 0, 1, 0, 0, 0};
    const std::size_t pixelOffset = bmp[10] | (bmp[11] << 8);
    ASSERT_TRUE(std::equal(plainRow.begin(), plainRow.end(), bmp.begin() + std::ptrdiff_t(pixelOffset)));
    bmp.erase(bmp.begin() + std::ptrdiff_t(pixelOffset), bmp.begin() + std::ptrdiff_t(pixelOffset + 4));
    bmp.insert(bmp.begin() + std::ptrdiff_t(pixelOffset), jumpingRow.begin(), jumpingRow.end());
    Image out;
    ASSERT_TRUE(decodePicture(PictureKind::bmp, view(bmp), 4, 2, out));
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(pixelAt(out, x, 0), quadrantRed);
    EXPECT_EQ(pixelAt(out, 0, 1), quadrantRed);
    EXPECT_EQ(pixelAt(out, 1, 1)[3], 0);
    EXPECT_EQ(pixelAt(out, 2, 1)[3], 0);
    EXPECT_EQ(pixelAt(out, 3, 1), quadrantRed);
}

TEST(PictureCodecs, StrayBytesBetweenJpegSegmentsAreHarmless)
{
    // Bytes between two segments make libjpeg warn; the picture itself is whole.
    Bytes jpeg = encodeJpeg(quadrantPicture(40, 30));
    const std::size_t afterFirstSegment = 4 + ((std::size_t(jpeg[4]) << 8) | jpeg[5]);
    ASSERT_EQ(jpeg[afterFirstSegment], 0xFF);
    jpeg.insert(jpeg.begin() + std::ptrdiff_t(afterFirstSegment), {0x12, 0x34, 0x56});
    Image out;
    ASSERT_TRUE(decodePicture(PictureKind::jpeg, view(jpeg), 40, 30, out));
    EXPECT_TRUE(nearColour(pixelAt(out, 30, 25), quadrantWhite, 12));
}

TEST(PictureCodecs, ASoundJpegStillDecodesAfterDamagedOnesOnTheSameThread)
{
    const Bytes sound = encodeJpeg(quadrantPicture(40, 30));
    uint32_t state = 12345;
    for (int round = 0; round < 20; ++round) {
        const Bytes damaged = damagedCopy(sound, state);
        PictureInfo info;
        Image out;
        if (readPictureInfo(PictureKind::jpeg, view(damaged), info))
            (void)decodePicture(PictureKind::jpeg, view(damaged), info.width, info.height, out);
        ASSERT_TRUE(readPictureInfo(PictureKind::jpeg, view(sound), info)) << round;
        ASSERT_TRUE(decodePicture(PictureKind::jpeg, view(sound), 40, 30, out)) << round;
    }
}

TEST(PictureCodecs, ThreadsDecodeAtTheSameTimeWithTheirOwnState)
{
    ScratchFolder folder;
    const std::vector<CodecFixture>& fixtures = codecFixtures();
    for (std::size_t i = 0; i < fixtures.size(); ++i)
        writeFileBytes(folder.path + "/" + std::to_string(i), fixtures[i].bytes);
    std::atomic<int> decoded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 2 * fixtures.size(); ++round) {
                std::size_t i = (round + std::size_t(t) * 3) % fixtures.size();
                Image out;
                float aspect = 0.0f;
                if (decodePhoto(folder.path + "/" + std::to_string(i), 24, 24, out, aspect)) ++decoded;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(decoded.load(), int(4 * 2 * fixtures.size()));
}

TEST(PictureCodecs, AJpegXrThatCrashesItsLibraryOnlyFailsThatPicture)
{
    // Four flipped bytes in the bit stream make libjxr read far out of bounds.
    Image out;
    float aspect = 0.0f;
    EXPECT_FALSE(decodePhoto(NUVRA_TEST_DATA "/damaged-bitstream.jxr", 20, 20, out, aspect));
    EXPECT_TRUE(decodePhoto(NUVRA_TEST_DATA "/quadrants.jxr", 20, 20, out, aspect));
}
