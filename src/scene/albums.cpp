// Albums in the scene: an item's album and title from the index, where its tracks come from,
// playing it with every failure worded for the status line, the camera flight to an opened album
// and back, and the list of albums among the filtered items.
#include "scene/scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "foundation/url.h"
#include "scene/camera_math.h"

namespace {

constexpr double noAudioSeconds = 3.0;
constexpr double noticeSeconds = 4.0;
constexpr double notKeptSeconds = 4.0;
constexpr double couldNotPlaySeconds = 5.0;
// The viewing distance is the item's size times this, plus the margin, in metres.
constexpr float viewSizeFactor = 1.05f;
constexpr float viewMargin = 0.15f;
// The camera looks this fraction of the viewing distance to the right of the album.
constexpr float lookAside = 0.32f;
// " — ": a blank, U+2014 and a blank, between artist and title.
constexpr const char* artistTitleDash = " \xE2\x80\x94 ";

// The photo an item shows (the whole part of its tile x value); -1 for an item outside the records
// in use or a photo index outside the photo list.
int32_t itemPhoto(const Scene& scene, int32_t item)
{
    if (item < 0 || item >= scene.instCount || static_cast<size_t>(item) >= scene.insts.size()) return -1;
    const float tile = scene.insts[static_cast<size_t>(item)].tile.x;
    if (!(tile >= 0.0f && tile < static_cast<float>(scene.photos.size()))) return -1;
    return static_cast<int32_t>(tile);
}

// The title a status text or the player names an album by: the index title, else the caption.
std::string displayTitle(const Scene& scene, int32_t photo)
{
    std::string title = scene.itemTitle(photo);
    return title.empty() ? scene.photos[static_cast<size_t>(photo)].caption : title;
}

} // namespace

// Main thread only, for every operation below.
std::string Scene::itemTitle(int32_t photo) const
{
    if (photo < 0 || static_cast<size_t>(photo) >= photos.size()) return {};
    return tags.value(photos[static_cast<size_t>(photo)], "title");
}

std::string Scene::albumTracksSource(const std::string& folder) const
{
    if (!keep.root.empty()) {
        std::string kept = keep.keptAlbumFolder(folder);
        if (!kept.empty()) return kept;
    }
    if (!pcBaseUrl.empty()) return pcBaseUrl + "/nuvra/tracks?folder=" + urlEncode(folder, false);
    return folder;
}

std::vector<AlbumListEntry> Scene::albumList() const
{
    std::vector<AlbumListEntry> albums;
    std::unordered_set<std::string> listed;
    const size_t limit = std::min(photos.size(), static_cast<size_t>(std::max(photoCount, 0)));
    for (size_t i = 0; i < limit; ++i) {
        const int32_t photo = static_cast<int32_t>(i);
        if (!passesFilter(photo, std::string())) continue;
        std::string folder = tags.value(photos[i], "audio");
        if (folder.empty() || !listed.insert(folder).second) continue;
        const std::string artist = tags.value(photos[i], "artist");
        std::string label = artist.empty() ? itemTitle(photo) : artist + artistTitleDash + itemTitle(photo);
        albums.push_back({std::move(folder), std::move(label)});
    }
    return albums;
}

void Scene::playAlbum(int32_t item)
{
    if (!listenNotice.empty()) {
        std::string notice = listenNotice;
        notice[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(notice[0])));
        for (char& c : notice)
            if (c == '\n' || c == '\r') c = ' ';
        setStatus("This collection has " + notice, noticeSeconds);
        return;
    }
    const int32_t photo = itemPhoto(*this, item);
    if (!canListen || photo < 0) return;
    const Photo& shown = photos[static_cast<size_t>(photo)];
    const std::string artist = tags.value(shown, "artist");
    const std::string title = displayTitle(*this, photo);
    const std::string folder = tags.value(shown, "audio");
    if (folder.empty()) {
        setStatus("No audio listed for " + title, noAudioSeconds);
        return;
    }
    const std::string source = albumTracksSource(folder);
    if (!keep.root.empty() && source == folder) {
        setStatus(title + " isn't kept on this headset, and no PC is sharing it", notKeptSeconds);
        return;
    }
    musicPlayer.playAlbum(source, artist.empty() ? title : artist + artistTitleDash + title, std::string());
    if (musicPlayer.hasSound() && musicPlayer.albumPath == source) return;
    const std::string reason = musicPlayer.status.empty()
                                   ? std::string("its audio wasn't found or wouldn't open")
                                   : musicPlayer.status;
    setStatus("Couldn't play " + title + ": " + reason, couldNotPlaySeconds);
}

void Scene::openAlbum(int32_t item)
{
    const int32_t photo = itemPhoto(*this, item);
    if (photo < 0) return;
    // Moving from one album to another keeps the way back to where the first was opened from.
    if (albumPhoto < 0) albumReturnPosition = cameraPos;
    albumPhoto = photo;
    albumFolder = tags.value(photos[static_cast<size_t>(photo)], "audio");
    playAlbum(item);

    const Float3 position = itemPosition(item);
    const Float3 direction = normalize(position - eyePos);
    const float distance = itemSize(item) * viewSizeFactor + viewMargin;
    Float3 side{-direction.z, 0.0f, direction.x};
    // Looking straight up or down leaves no horizontal right; any fixed one will do.
    side = dot(side, side) > 1e-8f ? normalize(side) : Float3{1.0f, 0.0f, 0.0f};
    // Puts the eye, not the rig, at the viewing distance on the present line of sight.
    albumViewPoint = position - direction * distance - (eyePos - cameraPos);

    focusing = true;
    focusIndex = item;
    focusTarget = albumViewPoint;
    lookTarget = position + side * (lookAside * distance);
    turnToTarget = true;
    hoverIndex = item;

    const Photo& shown = photos[static_cast<size_t>(photo)];
    albumInfo.request(albumFolder, tags.value(shown, "artist"), displayTitle(*this, photo));
}

void Scene::closeAlbum()
{
    if (albumPhoto < 0) return;
    albumPhoto = -1;
    albumFolder.clear();
    // The music carries on; only the camera flies back.
    focusing = true;
    focusIndex = -1;
    focusTarget = albumReturnPosition;
    lookTarget = Float3{0.0f, 0.0f, 0.0f};
    turnToTarget = false;
    hoverIndex = -1;
}
