// Detail slots and draw order: which photo is asked for in full resolution and into which slot,
// what is never wanted, the 6 s give-up, a failed decode asked again, and the far-to-near uploads.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "imaging/photo_loader.h"
#include "scene/placed_swarm.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"

namespace {

// Paths that cannot be decoded, so every request comes back quickly as a failed result.
void addPhotos(Scene& scene, int32_t count)
{
    scene.photos.resize(static_cast<size_t>(count));
    for (int32_t p = 0; p < count; ++p)
        scene.photos[static_cast<size_t>(p)].path =
            "/nonexistent-nuvra-folder/photo" + std::to_string(p) + ".jpg";
    scene.photoCount = count;
}

// The one request the loader answers, waited for with a cap; photo -1 when none came.
DetailResult awaitAnswer(PhotoLoader& loader)
{
    for (int i = 0; i < 5000; ++i) {
        std::vector<DetailResult> results = loader.takeDetails();
        if (!results.empty()) {
            EXPECT_EQ(results.size(), 1u);
            return results.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "no detail request was answered";
    DetailResult none;
    none.photoIndex = -1;
    return none;
}

// What the per-frame update does when a detail image arrives.
void arrive(Scene& scene, int32_t photo, int32_t slot)
{
    scene.detailPending = false;
    scene.detailPhoto[static_cast<size_t>(slot)] = photo;
    scene.detailTime[static_cast<size_t>(slot)] = scene.now;
}

class DetailSlots : public ::testing::Test
{
  protected:
    void SetUp() override { settleSwarm(scene); }
    RecordingGpuSink sink;
    PhotoLoader loader{1};
    Scene scene{&sink, &loader};
};

} // namespace

TEST_F(DetailSlots, TheLargestPhotoGoesFirstAndEachPhotoFillsOneSlot)
{
    addPhotos(scene, 3);
    placeItem(scene, {0, 0, -4}, 0); // 0.175
    placeItem(scene, {0, 0, -2}, 1); // 0.35
    placeItem(scene, {0, 0, -1}, 0); // 0.7: photo 0 counts with its nearest instance
    placeItem(scene, {0, 0, 2}, 2);  // behind the viewer

    scene.updateDetailSlots(1.0);
    EXPECT_TRUE(scene.detailPending);
    EXPECT_EQ(scene.detailRequestTime, 1.0);
    DetailResult answer = awaitAnswer(loader);
    EXPECT_EQ(answer.photoIndex, 0);
    EXPECT_EQ(answer.slot, 0);
    scene.now = 1.1;
    arrive(scene, 0, 0);

    scene.updateDetailSlots(1.2);
    EXPECT_FALSE(scene.detailPending) << "the choice waits 0.25 s";
    scene.updateDetailSlots(1.25);
    EXPECT_EQ(scene.detailTime[0], 1.25) << "a slot still wanted is refreshed";
    answer = awaitAnswer(loader);
    EXPECT_EQ(answer.photoIndex, 1);
    EXPECT_EQ(answer.slot, 1);
    arrive(scene, 1, 1);

    scene.updateDetailSlots(1.5);
    EXPECT_FALSE(scene.detailPending) << "both wanted photos have slots; the one behind is never wanted";
}

TEST_F(DetailSlots, ItemsBehindFarOffToTheSideOrTooSmallAreNeverWanted)
{
    struct Case
    {
        const char* name;
        Float3 position;
        bool wanted;
    };
    const float a80 = 80.0f * 0.017453292f;
    const float a75 = 75.0f * 0.017453292f;
    // A 0.7 m item is wanted up to 0.7 / 0.13 = 5.38 m away.
    const Case cases[] = {
        {"ahead", {0, 0, -5.3f}, true},
        {"too small", {0, 0, -5.5f}, false},
        {"behind", {0, 0, 1}, false},
        {"75 degrees off", {2 * std::sin(a75), 0, -2 * std::cos(a75)}, true},
        {"80 degrees off", {2 * std::sin(a80), 0, -2 * std::cos(a80)}, false},
    };
    double now = 1.0;
    for (const Case& c : cases) {
        settleSwarm(scene);
        addPhotos(scene, 1);
        placeItem(scene, c.position, 0);
        scene.updateDetailSlots(now);
        EXPECT_EQ(scene.detailPending, c.wanted) << c.name;
        if (c.wanted) {
            EXPECT_EQ(awaitAnswer(loader).photoIndex, 0) << c.name;
        }
        scene.detailPending = false;
        now += 1.0;
    }
}

TEST_F(DetailSlots, NothingIsAskedForBeforeTheBestPhotosThumbnail)
{
    addPhotos(scene, 2);
    scene.photos[0].path.clear(); // neither path nor sample number yet
    placeItem(scene, {0, 0, -1}, 0);
    placeItem(scene, {0, 0, -2}, 1);
    scene.updateDetailSlots(1.0);
    EXPECT_FALSE(scene.detailPending) << "the next photo is not tried instead";

    scene.photos[0].path = "/nonexistent-nuvra-folder/late.jpg";
    scene.updateDetailSlots(1.25);
    EXPECT_TRUE(scene.detailPending);
    EXPECT_EQ(awaitAnswer(loader).photoIndex, 0);

    // A photo the Scene does not hold yet (the list is shorter than the count) waits the same way.
    settleSwarm(scene);
    scene.detailPending = false;
    scene.photoCount = 5;
    placeItem(scene, {0, 0, -1}, 4);
    scene.updateDetailSlots(2.0);
    EXPECT_FALSE(scene.detailPending);
}

TEST_F(DetailSlots, TheOldestUnwantedSlotIsReused)
{
    addPhotos(scene, 42);
    for (int32_t k = 0; k < detailSlotCount; ++k) {
        scene.detailPhoto[static_cast<size_t>(k)] = 10 + k;
        scene.detailTime[static_cast<size_t>(k)] = 100.0 - k;
    }
    scene.detailTime[7] = 5.0;
    scene.detailTime[3] = 1.0; // older still, but its photo (13) is wanted
    placeItem(scene, {0, 0, -1}, 0);
    placeItem(scene, {0, 0, -2}, 13);
    scene.updateDetailSlots(200.0);
    EXPECT_EQ(scene.detailTime[3], 200.0);
    const DetailResult answer = awaitAnswer(loader);
    EXPECT_EQ(answer.photoIndex, 0);
    EXPECT_EQ(answer.slot, 7);
    EXPECT_EQ(scene.detailPhoto[7], 17) << "the slot shows its old photo until the new one arrives";
}

TEST_F(DetailSlots, ThirtyTwoWantedPhotosInTheirSlotsStopTheRequests)
{
    // 33 photos side by side, each a little farther than the one before; the list keeps 32.
    addPhotos(scene, 33);
    for (int32_t p = 0; p < 33; ++p) {
        placeItem(scene, {0.1f * static_cast<float>(p), 0, -3}, p);
        if (p < detailSlotCount) scene.detailPhoto[static_cast<size_t>(p)] = p;
    }
    scene.updateDetailSlots(1.0);
    EXPECT_FALSE(scene.detailPending);

    scene.detailPhoto[5] = -1;
    scene.updateDetailSlots(1.25);
    const DetailResult answer = awaitAnswer(loader);
    EXPECT_EQ(answer.photoIndex, 5);
    EXPECT_EQ(answer.slot, 5);
}

TEST_F(DetailSlots, ALostRequestIsGivenUpAfterSixSecondsEvenWithSharpOff)
{
    for (const bool sharp : {true, false}) {
        settleSwarm(scene);
        addPhotos(scene, 1);
        placeItem(scene, {0, 0, -1}, 0);
        scene.settings.sharp = sharp;
        scene.detailPending = true;
        scene.detailRequestTime = 10.0;
        scene.lastDetailPick = 15.9;
        scene.updateDetailSlots(16.0);
        EXPECT_TRUE(scene.detailPending) << sharp;
        scene.lastDetailPick = 16.01;
        scene.updateDetailSlots(16.01);
        EXPECT_FALSE(scene.detailPending) << sharp;
        scene.updateDetailSlots(17.0);
        EXPECT_EQ(scene.detailPending, sharp) << "sharp off never asks";
        if (sharp) awaitAnswer(loader);
    }
}

TEST_F(DetailSlots, AFailedDecodeClearsPendingAndThePhotoIsAskedForAgain)
{
    // The first update takes up the loader's current generation (and frees every slot for it).
    scene.update(0.5);
    settleSwarm(scene);
    addPhotos(scene, 1);
    placeItem(scene, {0, 0, -1}, 0);
    scene.updateDetailSlots(1.0);
    ASSERT_TRUE(scene.detailPending);
    // Hand the failed answer back through the loader, as its worker did, for the update to take.
    DetailResult answer = awaitAnswer(loader);
    EXPECT_FALSE(answer.ok);
    loader.deliverDetail(answer);
    scene.update(1.1);
    EXPECT_FALSE(scene.detailPending);
    EXPECT_EQ(scene.detailPhoto[0], -1);

    scene.updateDetailSlots(1.25);
    EXPECT_TRUE(scene.detailPending);
    answer = awaitAnswer(loader);
    EXPECT_EQ(answer.photoIndex, 0);
    EXPECT_EQ(answer.slot, 0);
}

TEST_F(DetailSlots, BlendedEdgesUploadFarToNearEveryOtherFrameAndThePlainOrderOnceAfter)
{
    placeItem(scene, {0, 0, -1}, 0);
    placeItem(scene, {0, 0, -3}, 1);
    placeItem(scene, {0, 2, 0}, 2);
    sink.calls.clear();
    scene.settings.blendEdges = true;
    scene.sortForDrawing();
    EXPECT_EQ(scene.drawOrder, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(scene.drawDistances, (std::vector<float>{1.0f, 9.0f, 4.0f}));
    ASSERT_EQ(sink.instances.size(), 3u);
    EXPECT_EQ(sink.instances[0].from.w, 1.0f) << "each record keeps its own index";
    EXPECT_EQ(sink.instances[2].from.w, 0.0f);
    EXPECT_TRUE(scene.sortedUploaded);

    scene.sortForDrawing();
    scene.sortForDrawing();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"uploadInstances", "uploadInstances"}));

    scene.settings.blendEdges = false;
    scene.sortForDrawing();
    scene.sortForDrawing();
    EXPECT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.instances.size(), static_cast<size_t>(maxInstances));
    EXPECT_FALSE(scene.sortedUploaded);
}
