// Detail slots and draw order: which photos get a full-resolution copy and when it is asked for,
// and the far-to-near instance order for blended edges. The per-frame update takes the arrivals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "imaging/gpu_sink.h"
#include "imaging/photo_loader.h"
#include "scene/camera_math.h"
#include "scene/scene.h"

namespace {

// A request that has not come back in this time is given up so the next one may go out.
constexpr double detailGiveUpSeconds = 6.0;
constexpr double detailPickInterval = 0.25;
// An item must appear at least this large relative to its distance to be wanted.
constexpr float minimumApparentSize = 0.13f;
// cos of about 78 degrees: items farther off the view direction are not wanted.
constexpr float minimumFacing = 0.2f;
// The refinement of the last draw order gives way to the radix sort past one shift per this many
// items. A few thousand items seen by a viewer at rest need fewer; a dense swarm, or a viewer who
// swims, needs more all along the order, so the refinement gives up early in its walk and adds
// little to the radix sort that follows.
constexpr size_t itemsPerDrawOrderShift = 4;
// After a refinement gave up, this many sorts go straight to the radix sort: what reordered the
// swarm (swimming, a dense swarm's drift) mostly goes on.
constexpr int32_t sortsAfterRefinementGaveUp = 8;

} // namespace

void Scene::updateDetailSlots(double nowSeconds)
{
    if (detailPending && nowSeconds - detailRequestTime > detailGiveUpSeconds) detailPending = false;
    if (!settings.sharp || instCount <= 0 || nowSeconds - lastDetailPick < detailPickInterval) return;
    lastDetailPick = nowSeconds;

    // Both buffers keep their capacity from one choice to the next, so steady frames allocate nothing.
    std::vector<float>& score = detailScores;
    score.assign(static_cast<size_t>(std::max(1, photoCount)), 0.0f);
    const std::vector<Float3>& positions = instancePositions();
    for (int32_t i = 0; i < instCount; ++i) {
        const Float3 c = positions[static_cast<size_t>(i)] - eyePos;
        const float s = itemSize(i);
        const float squared = dot(c, c);
        const float reach = s / minimumApparentSize;
        if (squared > reach * reach) continue;
        const float dist = std::sqrt(squared);
        if (dot(c, forward) / (dist + 0.001f) < minimumFacing) continue;
        const float tile = insts[static_cast<size_t>(i)].tile.x;
        if (!(tile >= 0.0f && tile < static_cast<float>(score.size()))) continue;
        float& best = score[static_cast<size_t>(tile)];
        best = std::max(best, s / (dist + 0.001f));
    }

    std::vector<std::pair<int32_t, float>>& wanted = detailWanted;
    wanted.clear();
    wanted.reserve(score.size());
    for (size_t p = 0; p < score.size(); ++p)
        if (score[p] > 0.0f) wanted.emplace_back(static_cast<int32_t>(p), score[p]);
    const auto byScore = [](const auto& a, const auto& b) { return a.second > b.second; };
    const size_t keep = std::min(wanted.size(), static_cast<size_t>(detailSlotCount));
    std::partial_sort(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(keep), wanted.end(),
                      byScore);
    wanted.resize(keep);

    const auto isWanted = [&wanted](int32_t photo) {
        return std::any_of(wanted.begin(), wanted.end(), [photo](const auto& w) { return w.first == photo; });
    };
    const auto slotOf = [this](int32_t photo) {
        return std::find(detailPhoto.begin(), detailPhoto.end(), photo) != detailPhoto.end();
    };
    for (int32_t k = 0; k < detailSlotCount; ++k)
        if (detailPhoto[static_cast<size_t>(k)] >= 0 && isWanted(detailPhoto[static_cast<size_t>(k)]))
            detailTime[static_cast<size_t>(k)] = nowSeconds;

    if (detailPending || wanted.empty()) return;
    const auto next =
        std::find_if(wanted.begin(), wanted.end(), [&slotOf](const auto& w) { return !slotOf(w.first); });
    if (next == wanted.end()) return;
    const int32_t photo = next->first;
    // A photo whose thumbnail has not arrived has neither path nor sample number; wait for it.
    if (photo >= static_cast<int32_t>(photos.size())) return;
    const Photo& chosen = photos[static_cast<size_t>(photo)];
    if (chosen.path.empty() && chosen.sampleIndex <= 0) return;

    int32_t slot = -1;
    for (int32_t k = 0; k < detailSlotCount && slot < 0; ++k)
        if (detailPhoto[static_cast<size_t>(k)] < 0) slot = k;
    if (slot < 0) {
        for (int32_t k = 0; k < detailSlotCount; ++k) {
            if (isWanted(detailPhoto[static_cast<size_t>(k)])) continue;
            if (slot < 0 || detailTime[static_cast<size_t>(k)] < detailTime[static_cast<size_t>(slot)])
                slot = k;
        }
    }
    if (slot < 0) return;

    detailPending = true;
    detailRequestTime = nowSeconds;
    if (loader) loader->requestDetail(photo, slot, chosen);
}

bool Scene::placesEveryItem(double nowSeconds) const
{
    if (instCount <= 0) return false;
    const bool choosing = settings.sharp && nowSeconds - lastDetailPick >= detailPickInterval;
    const bool sorting = settings.blendEdges && sortFrame % 2 == 0;
    return choosing || sorting;
}

void Scene::sortForDrawing()
{
    if (settings.blendEdges && instCount > 0) {
        const int32_t f = sortFrame;
        sortFrame = sortFrame == INT32_MAX ? 0 : sortFrame + 1;
        if (f % 2 != 0) return;
        const auto n = static_cast<size_t>(instCount);
        const std::vector<Float3>& positions = instancePositions();
        // The last order is a permutation of the same instances when the count is unchanged.
        const bool lastOrderFits = drawOrder.size() == n;
        drawDistances.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Float3 d = positions[i] - eyePos;
            // A broken record must not upset the sort; it counts as nearest and is drawn last.
            const float squared = dot(d, d);
            drawDistances[i] = std::isnan(squared) ? 0.0f : squared;
        }
        // Between two sorts the viewer and the swarm move little, so the last order needs few
        // shifts; a jump, a new layout or a turn of the blend falls back to the radix sort.
        bool sorted = false;
        if (lastOrderFits && sortsBeforeRefining <= 0) {
            sorted = refineFarToNear(drawOrder, drawDistances, n / itemsPerDrawOrderShift);
            if (!sorted) sortsBeforeRefining = sortsAfterRefinementGaveUp;
        } else if (sortsBeforeRefining > 0) {
            --sortsBeforeRefining;
        }
        if (!sorted) sortFarToNear(drawOrder, drawDistances, drawOrderScratch);
        sortedInsts.resize(n);
        for (size_t j = 0; j < n; ++j)
            sortedInsts[j] = insts[static_cast<size_t>(drawOrder[j])];
        if (gpu) gpu->uploadInstances(std::span<const Inst>(sortedInsts.data(), sortedInsts.size()));
        sortedUploaded = true;
    } else if (sortedUploaded) {
        if (gpu) gpu->uploadInstances(std::span<const Inst>(insts.data(), insts.size()));
        sortedUploaded = false;
    }
}
