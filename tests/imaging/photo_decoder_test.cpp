// decodePhoto end to end: orientation, aspect, the reduced-decoding rule, flattening of
// transparency, pictures fetched from a sharing PC, and the per-thread decoder state.
#include "imaging/decoder_thread_state.h"
#include "imaging/photo_decoder.h"
#include "imaging/photo_orientation.h"
#include "imaging/picture_codecs.h"
#include "picture_fixtures.h"
#include "support/loopback_http_server.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <turbojpeg.h>

namespace {

// The quadrant colours at the centres of the four quadrants of an output picture, in reading order.
void expectQuadrants(const Image& image, Rgba topLeft, Rgba topRight, Rgba bottomLeft, Rgba bottomRight)
{
    int32_t x0 = image.width / 4, x1 = image.width * 3 / 4, y0 = image.height / 4, y1 = image.height * 3 / 4;
    EXPECT_TRUE(nearColour(pixelAt(image, x0, y0), topLeft, 12));
    EXPECT_TRUE(nearColour(pixelAt(image, x1, y0), topRight, 12));
    EXPECT_TRUE(nearColour(pixelAt(image, x0, y1), bottomLeft, 12));
    EXPECT_TRUE(nearColour(pixelAt(image, x1, y1), bottomRight, 12));
}

bool allOpaque(const Image& image)
{
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255) return false;
    return true;
}

// The large camera-sized JPEG is made once for all tests that need it.
const Bytes& largeQuadrantJpeg()
{
    static const Bytes jpeg = encodeJpeg(quadrantPicture(4000, 3000), 80);
    return jpeg;
}

} // namespace

TEST(PhotoDecoder, TurnsLargePicturesUprightByTheirOrientation)
{
    ScratchFolder folder;
    struct Case
    {
        uint16_t orientation;
        float aspect;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        // Stored 4000 x 3000; orientation 6 turns it a quarter clockwise, 3 half a turn.
        {6, 0.75f, quadrantBlue, quadrantRed, quadrantWhite, quadrantGreen},
        {3, 1.3333334f, quadrantWhite, quadrantBlue, quadrantGreen, quadrantRed},
        {1, 1.3333334f, quadrantRed, quadrantGreen, quadrantBlue, quadrantWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::string path = folder.path + "/camera.jpg";
        writeFileBytes(path, withExif(largeQuadrantJpeg(), exifBlock(true, 3, c.orientation)));
        Image out;
        float aspect = 0.0f;
        ASSERT_TRUE(decodePhoto(path, 244, 244, out, aspect));
        EXPECT_EQ(out.width, 244);
        EXPECT_EQ(out.height, 244);
        EXPECT_EQ(aspect, c.aspect);
        expectQuadrants(out, c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
    }
}

TEST(PhotoDecoder, OrientationsNotStoredAsShortOrOutsideTheTableCountAsOne)
{
    ScratchFolder folder;
    const Bytes jpeg = encodeJpeg(quadrantPicture(80, 40));
    const Bytes exifs[] = {exifBlock(true, 4, 6), exifBlock(false, 4, 6), exifBlock(true, 3, 9),
                           exifBlock(true, 3, 0)};
    for (const Bytes& exif : exifs) {
        std::string path = folder.path + "/odd.jpg";
        writeFileBytes(path, withExif(jpeg, exif));
        Image out;
        float aspect = 0.0f;
        ASSERT_TRUE(decodePhoto(path, 40, 40, out, aspect));
        EXPECT_EQ(aspect, 2.0f);
        expectQuadrants(out, quadrantRed, quadrantGreen, quadrantBlue, quadrantWhite);
    }
}

TEST(PhotoDecoder, EveryOrientationOfTheTable)
{
    ScratchFolder folder;
    // Stored 60 x 40 quadrants; what each orientation shows, in reading order.
    struct Case
    {
        uint16_t orientation;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {2, quadrantGreen, quadrantRed, quadrantWhite, quadrantBlue},
        {4, quadrantBlue, quadrantWhite, quadrantRed, quadrantGreen},
        {5, quadrantRed, quadrantBlue, quadrantGreen, quadrantWhite},
        {7, quadrantWhite, quadrantGreen, quadrantBlue, quadrantRed},
        {8, quadrantGreen, quadrantWhite, quadrantRed, quadrantBlue},
    };
    const Bytes jpeg = encodeJpeg(quadrantPicture(60, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::string path = folder.path + "/turned.jpg";
        writeFileBytes(path, withExif(jpeg, exifBlock(c.orientation % 2 == 0, 3, c.orientation)));
        Image out;
        float aspect = 0.0f;
        ASSERT_TRUE(decodePhoto(path, 48, 48, out, aspect));
        EXPECT_EQ(aspect, c.orientation >= 5 ? 40.0f / 60.0f : 1.5f);
        expectQuadrants(out, c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
    }
}

TEST(PhotoDecoder, OrientationValuesMapToTheirTransforms)
{
    struct Case
    {
        int32_t orientation;
        uint32_t transform;
        bool swapsSides;
    };
    const Case cases[] = {
        {1, 0, false}, {2, 8, false}, {3, 2, false}, {4, 16, false}, {5, 9, true},   {6, 1, true},
        {7, 11, true}, {8, 3, true},  {0, 0, false}, {9, 0, false},  {-1, 0, false}, {65535, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orientationTransform(c.orientation), c.transform) << c.orientation;
        EXPECT_EQ(orientationSwapsSides(c.orientation), c.swapsSides) << c.orientation;
    }
}

TEST(PhotoDecoder, TiffOrientationIsAppliedOnce)
{
    // libtiff's RGBA reader could flip by the tag itself; the picture must still turn exactly once.
    ScratchFolder folder;
    struct Case
    {
        int orientation;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {6, quadrantBlue, quadrantRed, quadrantWhite, quadrantGreen},
        {3, quadrantWhite, quadrantBlue, quadrantGreen, quadrantRed},
        {2, quadrantGreen, quadrantRed, quadrantWhite, quadrantBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::string path = folder.path + "/turned.tif";
        writeFileBytes(path,
                       encodeTiff(quadrantPicture(60, 40), folder.path + "/scratch.tif", c.orientation));
        Image out;
        float aspect = 0.0f;
        ASSERT_TRUE(decodePhoto(path, 48, 48, out, aspect));
        EXPECT_EQ(aspect, c.orientation == 6 ? 40.0f / 60.0f : 1.5f);
        expectQuadrants(out, c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
    }
}

TEST(PhotoDecoder, HeifPicturesAreTurnedByTheirOwnBoxesOnce)
{
    // Stored 60 x 40 with the boxes of orientation 6: libheif turns it, nothing else does.
    ScratchFolder folder;
    std::string path = folder.path + "/turned.avif";
    writeFileBytes(path, encodeAvif(quadrantPicture(60, 40), 6));
    Image out;
    float aspect = 0.0f;
    ASSERT_TRUE(decodePhoto(path, 48, 48, out, aspect));
    EXPECT_EQ(aspect, 40.0f / 60.0f);
    expectQuadrants(out, quadrantBlue, quadrantRed, quadrantWhite, quadrantGreen);
}

TEST(PhotoDecoder, AnimationsShowTheirFirstFrame)
{
    // A 40 x 20 canvas: the first frame, quadrants of 20 x 20, at (20, 0); the second all red.
    ScratchFolder folder;
    std::string path = folder.path + "/moving.webp";
    writeFileBytes(
        path, encodeAnimatedWebp(40, 20, quadrantPicture(20, 20), 20, 0, flatPicture(40, 20, quadrantRed)));
    Image out;
    float aspect = 0.0f;
    ASSERT_TRUE(decodePhoto(path, 40, 20, out, aspect));
    EXPECT_EQ(aspect, 2.0f);
    EXPECT_TRUE(nearColour(pixelAt(out, 5, 10), {10, 15, 20, 255}, 1)); // left of the frame: uncovered
    EXPECT_TRUE(nearColour(pixelAt(out, 24, 4), quadrantRed, 12));
    EXPECT_TRUE(nearColour(pixelAt(out, 35, 4), quadrantGreen, 12));
    EXPECT_TRUE(nearColour(pixelAt(out, 24, 15), quadrantBlue, 12));
}

TEST(PhotoDecoder, ReducedDecodingAsksForTwiceTheTargetInThePicturesProportions)
{
    struct Case
    {
        int32_t storedWidth, storedHeight, targetWidth, targetHeight;
        bool reduced;
        int32_t width, height;
    };
    const Case cases[] = {
        {4000, 3000, 244, 244, true, 651, 488},
        {6000, 4000, 976, 976, true, 2928, 1952},
        {300, 200, 244, 244, false, 0, 0},     // 300 is not above 488
        {489, 100, 244, 244, true, 2387, 488}, // larger than stored: decoded in full
    };
    for (const Case& c : cases) {
        int32_t width = 0, height = 0;
        EXPECT_EQ(
            reducedDecodeSize(c.storedWidth, c.storedHeight, c.targetWidth, c.targetHeight, width, height),
            c.reduced);
        if (c.reduced) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
    // TurboJPEG's nearest scale at least that large: a quarter of 4000 x 3000.
    PictureInfo info;
    ByteView bytes(largeQuadrantJpeg().data(), largeQuadrantJpeg().size());
    ASSERT_TRUE(readPictureInfo(PictureKind::jpeg, bytes, info));
    int32_t width = 651, height = 488;
    ASSERT_TRUE(closestReducedSize(PictureKind::jpeg, bytes, info, width, height));
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 750);
}

TEST(PhotoDecoder, TransparencyIsFlattenedOntoTheTileBackground)
{
    ScratchFolder folder;
    // 300 x 200: the left half fully transparent, the right half white at alpha 128. Too small for
    // the reduced path; stretched to a square.
    Image picture = flatPicture(300, 200, {255, 255, 255, 128});
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 150; ++x)
            std::fill_n(&picture.pixels[(std::size_t(y) * 300 + std::size_t(x)) * 4], 4, 0);
    std::string path = folder.path + "/glass.png";
    writeFileBytes(path, encodePng(picture));
    Image out;
    float aspect = 0.0f;
    ASSERT_TRUE(decodePhoto(path, 244, 244, out, aspect));
    EXPECT_EQ(aspect, 1.5f);
    EXPECT_TRUE(allOpaque(out));
    EXPECT_EQ(pixelAt(out, 40, 122), (Rgba{10, 15, 20, 255}));
    EXPECT_EQ(pixelAt(out, 200, 122), (Rgba{133, 135, 138, 255}));
}

TEST(PhotoDecoder, FlatteningFollowsTheBlendRule)
{
    Image image = flatPicture(4, 1, {0, 0, 0, 0});
    const Rgba inputs[] = {{0, 0, 0, 0}, {255, 255, 255, 128}, {200, 100, 50, 255}, {255, 0, 0, 51}};
    for (int i = 0; i < 4; ++i)
        std::memcpy(&image.pixels[std::size_t(i) * 4], inputs[i].data(), 4);
    flattenOntoBackground(image);
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgba{10, 15, 20, 255}));
    EXPECT_EQ(pixelAt(image, 1, 0), (Rgba{133, 135, 138, 255}));
    EXPECT_EQ(pixelAt(image, 2, 0), (Rgba{200, 100, 50, 255}));
    // a = 0.2: 255 * 0.2 + 0.8 * 10 + 0.5 = 59.5; 0.8 * 15 + 0.5 = 12.5; 0.8 * 20 + 0.5 = 16.5.
    EXPECT_EQ(pixelAt(image, 3, 0), (Rgba{59, 12, 16, 255}));
}

TEST(PhotoDecoder, SharedPicturesAreFetchedScaledWithTheLargerSide)
{
    const Bytes jpeg = encodeJpeg(quadrantPicture(200, 100));
    const std::string body(jpeg.begin(), jpeg.end());
    LoopbackHttpServer server(answerInTurn(
        {httpAnswer(200, body), httpAnswer(200, body), httpAnswer(404, "no"), httpAnswer(200, "")}));
    ASSERT_NE(server.port(), 0);
    const std::string source = server.baseUrl() + "/nuvra/c/Trips/file/beach.jpg";
    Image out;
    float aspect = 0.0f;
    ASSERT_TRUE(decodePhoto(source, 976, 976, out, aspect));
    EXPECT_EQ(out.width, 976);
    EXPECT_EQ(aspect, 2.0f); // the aspect of the JPEG that arrived
    ASSERT_TRUE(decodePhoto(source, 244, 122, out, aspect));
    EXPECT_EQ(out.height, 122);
    expectQuadrants(out, quadrantRed, quadrantGreen, quadrantBlue, quadrantWhite);
    EXPECT_FALSE(decodePhoto(source, 244, 244, out, aspect)); // 404
    EXPECT_FALSE(decodePhoto(source, 244, 244, out, aspect)); // empty body
    const std::vector<std::string> lines = server.requestLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "GET /nuvra/c/Trips/file/beach.jpg?fill=976 HTTP/1.1");
    EXPECT_EQ(lines[1], "GET /nuvra/c/Trips/file/beach.jpg?fill=244 HTTP/1.1");
}

TEST(PhotoDecoder, UnreachableSharingPcAndMissingFilesFail)
{
    // A port that was open a moment ago and is closed now refuses the connection.
    int port = 0;
    {
        LoopbackHttpServer closed("");
        port = closed.port();
    }
    Image out;
    float aspect = 0.0f;
    EXPECT_FALSE(decodePhoto("http://127.0.0.1:" + std::to_string(port) + "/nuvra/c/A/file/x.jpg", 244, 244,
                             out, aspect));
    EXPECT_FALSE(decodePhoto("/nonexistent/folder/picture.jpg", 244, 244, out, aspect));
    ScratchFolder folder;
    EXPECT_FALSE(decodePhoto(folder.path, 244, 244, out, aspect)); // a folder, not a picture
    // A named pipe nobody writes to is refused at once instead of blocking the caller.
    const std::string pipe = folder.path + "/pipe.jpg";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(decodePhoto(pipe, 244, 244, out, aspect));
}

TEST(PhotoDecoder, AThreadWithoutDecoderStateFailsEveryCall)
{
    ScratchFolder folder;
    std::string path = folder.path + "/fine.jpg";
    writeFileBytes(path, encodeJpeg(quadrantPicture(32, 32)));
    bool before = false, after = true, again = true;
    std::thread worker([&] {
        Image out;
        float aspect = 0.0f;
        before = decodePhoto(path, 16, 16, out, aspect);
        DecoderThreadState& state = decoderThreadState();
        tjDestroy(state.factory);
        state.factory = nullptr; // as if it could never be made on this thread
        after = decodePhoto(path, 16, 16, out, aspect);
        again = decodePhoto(path, 16, 16, out, aspect);
    });
    worker.join();
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_FALSE(again);
    // Other threads keep their own state.
    Image out;
    float aspect = 0.0f;
    EXPECT_TRUE(decodePhoto(path, 16, 16, out, aspect));
}

TEST(PhotoDecoder, HugePanoramasAreHeldToTheLimitOnWhatIsDecoded)
{
    // 30,000 x 10,000 is 3 x 10^8 pixels, over the limit; read at 1/8 it is 3,750 x 1,250.
    ScratchFolder folder;
    const Bytes panorama = greyJpegOfAnySize(30000, 10000);
    PictureInfo info;
    ASSERT_TRUE(readPictureInfo(PictureKind::jpeg, ByteView(panorama.data(), panorama.size()), info));
    EXPECT_EQ(info.width, 30000);
    EXPECT_EQ(info.height, 10000);
    Image full;
    EXPECT_FALSE(decodePicture(PictureKind::jpeg, ByteView(panorama.data(), panorama.size()), 30000, 10000, full));
    EXPECT_TRUE(full.pixels.empty());

    const std::string path = folder.path + "/panorama.jpg";
    writeFileBytes(path, panorama);
    Image out;
    float aspect = 0.0f;
    ASSERT_TRUE(decodePhoto(path, 300, 100, out, aspect));
    EXPECT_EQ(out.width, 300);
    EXPECT_EQ(out.height, 100);
    EXPECT_FLOAT_EQ(aspect, 3.0f);
    EXPECT_TRUE(nearColour(pixelAt(out, 150, 50), Rgba{128, 128, 128, 255}, 2));

    // A small one of the same making decodes whole, so the fixture itself is sound.
    Image small;
    const Bytes smallBytes = greyJpegOfAnySize(20, 12);
    ASSERT_TRUE(decodePicture(PictureKind::jpeg, ByteView(smallBytes.data(), smallBytes.size()), 20, 12, small));
    EXPECT_TRUE(nearColour(pixelAt(small, 19, 11), Rgba{128, 128, 128, 255}, 1));
}

TEST(PhotoDecoder, AskedSizesOutsideTheLimitsFail)
{
    ScratchFolder folder;
    std::string path = folder.path + "/fine.png";
    writeFileBytes(path, encodePng(quadrantPicture(8, 8)));
    Image out;
    float aspect = 0.0f;
    EXPECT_FALSE(decodePhoto(path, 0, 10, out, aspect));
    EXPECT_FALSE(decodePhoto(path, 10, -3, out, aspect));
    EXPECT_FALSE(decodePhoto(path, 70000, 10, out, aspect));
    EXPECT_TRUE(decodePhoto(path, 8, 8, out, aspect));
}
