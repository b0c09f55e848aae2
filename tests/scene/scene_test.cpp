// The Scene's lifecycle: what a fresh Scene holds, what construction asks of the renderer and the
// loader, start-up, the status line, the busy window after an album scan and the version notice.
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/photo_loader.h"
#include "scene/recording_gpu_sink.h"

TEST(Scene, FreshSceneHoldsItsStartValues)
{
    RecordingGpuSink sink;
    Scene scene(&sink, nullptr);

    ASSERT_EQ(scene.insts.size(), 20000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(scene.insts.data()) % 32, 0u);
    const std::vector<unsigned char> zero(scene.insts.size() * sizeof(Inst), 0);
    EXPECT_EQ(std::memcmp(scene.insts.data(), zero.data(), zero.size()), 0);
    EXPECT_EQ(scene.instCount, 0);
    EXPECT_EQ(scene.loaderGeneration, -1);
    EXPECT_EQ(scene.thumbBatch, 8);
    EXPECT_EQ(scene.mix, 1.0f);
    EXPECT_EQ(scene.wrap.x, 100.0f);
    EXPECT_EQ(scene.wrap.y, 100.0f);
    EXPECT_EQ(scene.wrap.z, 100.0f);
    EXPECT_EQ(scene.focusIndex, -1);
    EXPECT_EQ(scene.hoverIndex, -1);
    EXPECT_EQ(scene.albumPhoto, -1);
    EXPECT_EQ(scene.cruiseSpeed, 1.2f);
    EXPECT_TRUE(scene.statusText.empty());
    EXPECT_EQ(scene.facetCacheTime, -1.0);
    EXPECT_EQ(scene.forward.z, -1.0f);
    EXPECT_EQ(scene.settings.layout, "cocoon");
    EXPECT_FALSE(scene.tags.found);
    for (int32_t slot = 0; slot < detailSlotCount; ++slot)
        EXPECT_EQ(scene.detailPhoto[slot], -1);
    for (const HandState& hand : scene.hands) {
        EXPECT_EQ(hand.pointedItem, -1);
        EXPECT_EQ(hand.rayLength, 5.0f);
    }
    EXPECT_TRUE(scene.headsetPanel.inHeadset);
    EXPECT_EQ(scene.headsetPanel.shapePreviews.size(), 12u);
    EXPECT_FALSE(scene.musicPlayer.hasDevice());
    EXPECT_TRUE(scene.keep.root.empty());
}

TEST(Scene, ConstructionAsksTheRendererOnlyWhetherItWantsMipLevels)
{
    for (bool answer : {false, true}) {
        RecordingGpuSink sink;
        sink.mipLevelsAnswer = answer;
        PhotoLoader loader(2);
        loader.wantsMipLevels = !answer;
        {
            Scene scene(&sink, &loader);
            EXPECT_EQ(scene.gpu, &sink);
            EXPECT_EQ(scene.loader, &loader);
        }
        // Nothing else may be asked: no device exists while the Scene is built.
        EXPECT_EQ(sink.calls, std::vector<std::string>{"wantsMipLevels"});
        EXPECT_EQ(loader.wantsMipLevels.load(), answer);
    }
}

TEST(Scene, StartTakesTheClockAndACruiseSpeedAboveZero)
{
    const std::pair<float, float> cases[] = {{0.0f, 1.2f}, {2.5f, 2.5f}, {-1.0f, 1.2f}};
    for (const auto& [cruise, expected] : cases) {
        Scene scene(nullptr, nullptr);
        scene.settings.cruise = cruise;
        scene.start(42.5);
        EXPECT_EQ(scene.now, 42.5);
        EXPECT_EQ(scene.cruiseSpeed, expected) << cruise;
    }
}

TEST(Scene, LaterStatusReplacesEarlierWithItsOwnDuration)
{
    Scene scene(nullptr, nullptr);
    scene.now = 10.0;
    scene.setStatus("Loading", 5.0);
    EXPECT_EQ(scene.statusText, "Loading");
    EXPECT_EQ(scene.statusUntil, 15.0);
    scene.now = 11.0;
    scene.setStatus("Done", 2.0);
    EXPECT_EQ(scene.statusText, "Done");
    EXPECT_EQ(scene.statusUntil, 13.0);
}

TEST(Scene, BusyWhileAlbumScanRunsAndThreeSecondsAfter)
{
    Scene scene(nullptr, nullptr);
    EXPECT_FALSE(scene.isBusy()); // the end time starts far in the past

    scene.albumScanner.running = true;
    EXPECT_TRUE(scene.isBusy());
    scene.albumScanner.running = false;

    scene.albumScanEndedAt = 100.0;
    const std::pair<double, bool> cases[] = {{100.0, true}, {102.9, true}, {103.0, false}, {250.0, false}};
    for (const auto& [now, busy] : cases) {
        scene.now = now;
        EXPECT_EQ(scene.isBusy(), busy) << now;
    }
}

TEST(Scene, VersionNoticeOnlyForAnotherVersion)
{
    Scene scene(nullptr, nullptr);
    scene.version = "1.0.82";
    scene.now = 5.0;
    scene.setStatus("Earlier", 2.0);

    scene.setLatestVersion("");
    scene.setLatestVersion("1.0.82");
    EXPECT_EQ(scene.statusText, "Earlier");
    EXPECT_EQ(scene.statusUntil, 7.0);

    scene.setLatestVersion("1.0.83");
    EXPECT_EQ(scene.statusText, std::string("Nuvra 1.0.83 is out \xC2\xB7 ") + updateHost + "/nuvra/get");
    EXPECT_EQ(scene.statusUntil, 14.0);
}

TEST(Scene, ResetDetailSlotsFreesEverySlot)
{
    Scene scene(nullptr, nullptr);
    scene.detailPhoto[3] = 7;
    scene.detailTime[3] = 9.0;
    scene.detailClock[31] = 4.0f;
    scene.detailPending = true;
    scene.resetDetailSlots();
    for (int32_t slot = 0; slot < detailSlotCount; ++slot) {
        EXPECT_EQ(scene.detailPhoto[slot], -1);
        EXPECT_EQ(scene.detailTime[slot], 0.0);
        EXPECT_EQ(scene.detailClock[slot], 0.0f);
    }
    EXPECT_FALSE(scene.detailPending);
}
