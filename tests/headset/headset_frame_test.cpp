// The frame loop through the real loader and the test runtime: frames that are not to be rendered,
// the eye tangents, the eye copy into the swapchain image with its rows turned over, the one
// stereo layer, eyes that miss a frame, and steady frames that allocate nothing.
#include "headset_fixture.h"

#include "support/allocation_counter.h"

namespace {

class HeadsetFrame : public HeadsetTest
{
  protected:
    // An eye-sized texture, rows top first like a finished view: the top half red, the bottom blue.
    GLuint makeEyeTexture()
    {
        const int width = headset->eyeWidth, height = headset->eyeHeight;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                const bool top = y < height / 2;
                p[0] = top ? 255 : 0;
                p[1] = 0;
                p[2] = top ? 0 : 255;
                p[3] = 255;
            }
        GLuint texture = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        glTextureStorage2D(texture, 1, GL_RGBA8, width, height);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTextureSubImage2D(texture, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        textures.push_back(texture);
        return texture;
    }

    // One whole frame: begin, both eyes from the same texture, end. Returns shouldRender.
    bool frame(GLuint eyeTexture)
    {
        bool shouldRender = false;
        EXPECT_TRUE(headset->beginFrame(shouldRender));
        if (shouldRender) {
            headset->submitEye(0, eyeTexture);
            headset->submitEye(1, eyeTexture);
        }
        headset->endFrame();
        return shouldRender;
    }

    void TearDown() override
    {
        if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        HeadsetTest::TearDown();
    }

    std::vector<GLuint> textures;
};

TEST_F(HeadsetFrame, FramesNotToBeRenderedAreEndedWithoutALayer)
{
    startSession();
    runtime->shouldRender = false;
    bool shouldRender = true;
    EXPECT_TRUE(headset->beginFrame(shouldRender));
    EXPECT_FALSE(shouldRender);
    headset->submitEye(0, makeEyeTexture()); // nothing is to be drawn, but a stray eye does no harm
    headset->endFrame();
    headset->endFrame(); // the second end finds no begun frame
    ASSERT_EQ(runtime->endFrames.size(), 1u);
    EXPECT_EQ(runtime->endFrames[0].layerCount, 0u);
    EXPECT_EQ(calls("xrLocateViews"), 0);
}

TEST_F(HeadsetFrame, UnlocatedViewsRenderNothingButEndTheFrame)
{
    startSession();
    runtime->viewStateFlags = XR_VIEW_STATE_POSITION_VALID_BIT;
    EXPECT_FALSE(frame(makeEyeTexture()));
    ASSERT_EQ(runtime->endFrames.size(), 1u);
    EXPECT_EQ(runtime->endFrames[0].layerCount, 0u);
    // Orientation alone is enough.
    runtime->viewStateFlags = XR_VIEW_STATE_ORIENTATION_VALID_BIT;
    EXPECT_TRUE(frame(textures[0]));
}

TEST_F(HeadsetFrame, SymmetricRightAngleViewsGiveUnitTangentsAndTheHeadPose)
{
    startSession();
    bool shouldRender = false;
    ASSERT_TRUE(headset->beginFrame(shouldRender));
    ASSERT_TRUE(shouldRender);
    for (const EyePose& eye : headset->input.eyes) {
        EXPECT_NEAR(eye.tanLeft, -1.0f, 1e-5f);
        EXPECT_NEAR(eye.tanRight, 1.0f, 1e-5f);
        EXPECT_NEAR(eye.tanUp, 1.0f, 1e-5f);
        EXPECT_NEAR(eye.tanDown, -1.0f, 1e-5f);
        EXPECT_NEAR(eye.position.y, 1.6f, 1e-6f);
        EXPECT_EQ(eye.orientation.w, 1.0f);
    }
    EXPECT_NEAR(headset->input.eyes[0].position.x, -0.032f, 1e-6f);
    EXPECT_NEAR(headset->input.eyes[1].position.x, 0.032f, 1e-6f);
    headset->endFrame();
}

TEST_F(HeadsetFrame, EyeLandsInTheSwapchainImageBottomRowFirstInOneStereoLayer)
{
    startSession();
    ASSERT_EQ(headset->swapchainFormat, GL_SRGB8_ALPHA8);
    ASSERT_TRUE(frame(makeEyeTexture()));
    ASSERT_EQ(runtime->endFrames.size(), 1u);
    const RecordedEndFrame& ended = runtime->endFrames[0];
    ASSERT_EQ(ended.layerCount, 1u);
    EXPECT_EQ(ended.viewCount, 2u);
    for (int eye = 0; eye < 2; ++eye) {
        EXPECT_EQ(ended.extents[eye].width, 64);
        EXPECT_EQ(ended.extents[eye].height, 48);
        EXPECT_NEAR(ended.fovs[eye].angleLeft, -0.785398163f, 1e-6f);
    }
    EXPECT_EQ(ended.swapchainImages[0], headset->swapchains[0].images[0].image);
    EXPECT_EQ(ended.swapchainImages[1], headset->swapchains[1].images[0].image);

    const int width = headset->eyeWidth, height = headset->eyeHeight;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureImage(ended.swapchainImages[1], 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()),
                      pixels.data());
    // GL row 0 is the bottom of the picture: blue; the last row red. Bytes arrive unconverted
    // even though the image is sRGB.
    EXPECT_EQ(pixelAt(pixels, width, 5, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(pixels, width, 5, height - 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(HeadsetFrame, LayerWaitsUntilBothEyesHaveDeliveredThenShowsAMissedEyesLastImage)
{
    startSession();
    const GLuint eye = makeEyeTexture();
    runtime->failures["xrAcquireSwapchainImage"] = {XR_SUCCESS, XR_ERROR_RUNTIME_FAILURE}; // the right eye fails
    ASSERT_TRUE(frame(eye));
    EXPECT_EQ(runtime->endFrames.back().layerCount, 0u) << "the right swapchain has no image yet";

    ASSERT_TRUE(frame(eye));
    EXPECT_EQ(runtime->endFrames.back().layerCount, 1u);

    // Now the left eye misses a frame: the layer still goes out with both views.
    failNext("xrAcquireSwapchainImage", XR_ERROR_RUNTIME_FAILURE);
    ASSERT_TRUE(frame(eye));
    const RecordedEndFrame& ended = runtime->endFrames.back();
    EXPECT_EQ(ended.layerCount, 1u);
    EXPECT_EQ(ended.viewCount, 2u);
    EXPECT_EQ(ended.swapchainImages[0], headset->swapchains[0].images[1].image) << "the left eye's last image";
    EXPECT_EQ(ended.swapchainImages[1], headset->swapchains[1].images[1].image);
}

TEST_F(HeadsetFrame, FailedImageWaitSkipsTheEyeAndIsWaitedForAgain)
{
    startSession();
    const GLuint eye = makeEyeTexture();
    ASSERT_TRUE(frame(eye));
    failNext("xrWaitSwapchainImage", XR_ERROR_RUNTIME_FAILURE);
    const int releasesBefore = calls("xrReleaseSwapchainImage");
    ASSERT_TRUE(frame(eye));
    EXPECT_EQ(calls("xrReleaseSwapchainImage") - releasesBefore, 1) << "the left eye is skipped, not released";
    EXPECT_EQ(headset->swapchains[0].pendingImage, 1);
    // The next frame waits for the image it already holds instead of acquiring another.
    const int acquiresBefore = calls("xrAcquireSwapchainImage");
    ASSERT_TRUE(frame(eye));
    EXPECT_EQ(calls("xrAcquireSwapchainImage") - acquiresBefore, 1);
    EXPECT_EQ(headset->swapchains[0].pendingImage, -1);
    EXPECT_EQ(runtime->endFrames.back().swapchainImages[0], headset->swapchains[0].images[1].image);
}

TEST_F(HeadsetFrame, FailedWaitOrBeginSkipsTheFrame)
{
    startSession();
    for (const char* function : {"xrWaitFrame", "xrBeginFrame"}) {
        SCOPED_TRACE(function);
        failNext(function, XR_ERROR_RUNTIME_FAILURE);
        bool shouldRender = true;
        EXPECT_FALSE(headset->beginFrame(shouldRender));
        EXPECT_FALSE(shouldRender);
        EXPECT_FALSE(headset->frameBegun);
        headset->endFrame();
    }
    EXPECT_EQ(calls("xrEndFrame"), 0);
}

TEST_F(HeadsetFrame, SteadyFramesAllocateNothing)
{
    startSession();
    const GLuint eye = makeEyeTexture();
    runtime->inputs["/user/hand/left/input/trigger/value"] = {0.7f, 0};
    for (int f = 0; f < 20; ++f)
        ASSERT_TRUE(frame(eye));
    int64_t allocations = 0;
    {
        const CountedAllocations counted;
        for (int f = 0; f < 100; ++f)
            frame(eye);
        allocations = counted.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(runtime->endFrames.back().layerCount, 1u);
    EXPECT_TRUE(headset->input.hands[0].valid);
    EXPECT_FLOAT_EQ(headset->input.hands[0].swim, 0.7f);
}

} // namespace
