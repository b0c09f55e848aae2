// The window's mouse on the swarm: which photo lies under the cursor, a click that focuses, opens
// or closes, and hovering.
#include <algorithm>
#include <cmath>

#include "foundation/files.h"
#include "scene/camera_math.h"
#include "scene/scene.h"

namespace {

// Items nearer than this cannot be picked.
constexpr float nearestPickable = 0.3f;
// The camera has arrived at a focused item when it is this close to the flight's target.
constexpr float arrivedWithin = 0.6f;
constexpr double sampleNoticeSeconds = 5.0;

} // namespace

int32_t Scene::pick(float x, float y, int32_t width, int32_t height) const
{
    const CameraView view = windowViewProjection(width, height);
    // The projection holds 1 / tan of the half angles; windowViewProjection never makes them 0.
    const float tanX = 1.0f / view.Proj.m[0][0];
    const float tanY = 1.0f / view.Proj.m[1][1];
    const float ndcX = x / static_cast<float>(std::max(width, 1)) * 2.0f - 1.0f;
    const float ndcY = 1.0f - y / static_cast<float>(std::max(height, 1)) * 2.0f;

    int32_t best = -1;
    float bestDist = 0.0f;
    for (int32_t i = 0; i < instCount; ++i) {
        const Float3 p = itemPosition(i);
        const Float3 d = p - eyePos;
        const float dist = std::sqrt(dot(d, d));
        const Float3 v = transformPoint(view.View, p);
        if (!(dist >= nearestPickable) || dist > settings.fog || v.z >= 0.0f) continue;
        const float r = itemSize(i) * 0.5f / dist;
        const bool hit =
            std::fabs(v.x / -v.z / tanX - ndcX) < r / tanX && std::fabs(v.y / -v.z / tanY - ndcY) < r / tanY;
        if (hit && (best < 0 || dist < bestDist)) {
            best = i;
            bestDist = dist;
        }
    }
    return best;
}

void Scene::select(float x, float y, int32_t width, int32_t height)
{
    const int32_t i = pick(x, y, width, height);
    if (i < 0) {
        clearFocus();
        return;
    }
    const float tile = insts[static_cast<size_t>(i)].tile.x;
    const bool known = tile >= 0.0f && tile < static_cast<float>(photos.size());
    const Photo* photo = known ? &photos[static_cast<size_t>(tile)] : nullptr;

    // An album cover opens its album, or closes it when it is the open one.
    if (canListen && photo && !tags.value(*photo, "audio").empty()) {
        if (static_cast<int32_t>(tile) == albumPhoto)
            closeAlbum();
        else
            openAlbum(i);
        return;
    }

    const Float3 gap = cameraPos - focusTarget;
    if (focusing && focusIndex == i && dot(gap, gap) <= arrivedWithin * arrivedWithin) {
        // A photo whose thumbnail has not arrived has neither path nor sample number: nothing to open.
        if (!photo) return;
        if (photo->path.empty()) {
            if (photo->sampleIndex > 0)
                setStatus("That's a sample landscape. Put your photos in " + settings.photoFolder,
                          sampleNoticeSeconds);
            return;
        }
        // Only pictures go to the system's opener; a path of any other kind is never launched.
        if (openFile && isImageFile(photo->path)) openFile(photo->path);
        return;
    }
    focusItem(i, false);
}

void Scene::hover(float x, float y, int32_t width, int32_t height)
{
    if (!focusing) hoverIndex = pick(x, y, width, height);
}
