// The Scene's side of drawing the panel: filling a PanelModel from the Scene and the services it
// owns. Apart from its caches nothing here changes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "foundation/text.h"
#include "imaging/photo_loader.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_text.h"
#include "scene/collection_list.h"
#include "scene/scene.h"

namespace {

constexpr double statusFadeSeconds = 0.3;
constexpr double bytesPerGigabyte = 1073741824.0;
// Keep texts are formatted into buffers of this many bytes.
constexpr size_t keepTextBufferBytes = 160;

// Compass heading of a view direction: 0 along -z, 90 along +x, always in [0, 360).
float compassHeading(const Float3& forward)
{
    const float h = std::atan2(forward.x, -forward.z) / (3.14159265358979f / 180.0f);
    float folded = h - std::floor(h / 360.0f) * 360.0f;
    // Rounding can land a tiny negative angle exactly on 360.
    if (!(folded >= 0.0f && folded < 360.0f)) folded = 0.0f;
    return folded;
}

// The photo an instance shows, or -1 when its tile holds no valid photo index.
int32_t instancePhoto(const Scene& scene, int32_t instance)
{
    const float tile = scene.insts[static_cast<size_t>(instance)].tile.x;
    if (!std::isfinite(tile) || tile < 0.0f || tile >= static_cast<float>(scene.photos.size())) return -1;
    return static_cast<int32_t>(tile);
}

// printf into a text kept within a buffer of keepTextBufferBytes, cut between whole characters.
std::string formatted(const char* format, const std::string& text, double a, double b)
{
    const int length = std::snprintf(nullptr, 0, format, text.c_str(), a, b);
    if (length <= 0) return std::string();
    std::string full(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(full.data(), full.size(), format, text.c_str(), a, b);
    full.resize(static_cast<size_t>(length));
    return cutToWholeCharacters(full, keepTextBufferBytes - 1);
}

void fillPosition(const Scene& scene, PanelModel& model)
{
    model.swum = scene.odometer;
    model.heading = compassHeading(scene.forward);
    const Float3& p = scene.eyePos;
    model.depth = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

// What itemPosition reads besides the instance records, which only applyLayout writes.
PlacementKey placementKey(const Scene& scene, int32_t count)
{
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    return {scene.layoutsApplied,
            static_cast<uint32_t>(count),
            bits(scene.mix),
            bits(scene.settings.stagger),
            bits(scene.time),
            bits(scene.driftAmount()),
            scene.settings.endless ? 1u : 0u,
            bits(scene.wrap.x),
            bits(scene.wrap.y),
            bits(scene.wrap.z),
            bits(scene.eyePos.x),
            bits(scene.eyePos.y),
            bits(scene.eyePos.z)};
}

// The instance nearest the eye, -1 when none. The window and the headset panel both ask in one
// frame, and a still swarm asks frame after frame: the walk over every instance is made only when
// the placement changed since the last one.
int32_t nearestInstance(Scene& scene, int32_t count)
{
    const PlacementKey key = placementKey(scene, count);
    NearestSearch& last = scene.panelNearest;
    if (last.valid && last.key == key) return last.nearest;
    float best = 1e30f;
    int32_t nearest = -1;
    // One pass places every instance with the frame's shared terms, rather than one lookup each.
    const std::vector<Float3>& positions = scene.instancePositions();
    for (int32_t i = 0; i < count; ++i) {
        const Float3& at = positions[static_cast<size_t>(i)];
        const float dx = at.x - scene.eyePos.x, dy = at.y - scene.eyePos.y, dz = at.z - scene.eyePos.z;
        const float distance = dx * dx + dy * dy + dz * dz;
        // Strictly smaller only, so on a tie the lower index stays.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    last = NearestSearch{true, key, nearest};
    return nearest;
}

void fillAround(Scene& scene, PanelModel& model)
{
    if (scene.settings.group.empty() || scene.instCount <= 0) return;
    const int32_t count = std::min<int32_t>(scene.instCount, static_cast<int32_t>(scene.insts.size()));
    const int32_t nearest = nearestInstance(scene, count);
    if (nearest < 0) return;
    const int32_t photo = instancePhoto(scene, nearest);
    if (photo < 0) return;
    model.aroundValue = scene.tags.value(scene.photos[static_cast<size_t>(photo)], scene.settings.group);
    auto entry = scene.groupCounts.find(model.aroundValue);
    model.aroundCount = entry == scene.groupCounts.end() ? 0 : entry->second;
}

// source: the open collection's source, already worked out for this fill.
void fillScan(const Scene& scene, const std::string& source, PanelModel& model)
{
    if (scene.musicFolder.empty() || source != scene.albumScanner.collectionFolder) return;
    const ScanStatus st = scene.albumScanner.status();
    model.scanning = st.running;
    if (st.running) {
        model.scanText = formatCount(st.folders) + " folders, " + formatCount(st.added) +
                         (st.added == 1 ? " new album" : " new albums");
        model.scanCurrent = st.current;
    } else if (!st.message.empty()) {
        model.scanText = st.message;
    } else if (st.finished || st.stopped) {
        model.scanText = std::string(st.stopped ? "Stopped: " : "Done: ") + formatCount(st.added) + " new, " +
                         formatCount(st.alreadyThere) + " already here";
    }
}

void fillAlbumCard(const Scene& scene, PanelModel& model)
{
    const int32_t p = scene.albumPhoto;
    if (p < 0 || static_cast<size_t>(p) >= scene.photos.size()) return;
    const Photo& photo = scene.photos[static_cast<size_t>(p)];
    model.albumOpen = true;
    model.albumTitle = scene.itemTitle(p);
    if (model.albumTitle.empty()) model.albumTitle = photo.caption;
    model.albumArtist = scene.tags.value(photo, "artist");
    for (const char* column : {"year", "genre", "kind"}) {
        const std::string value = scene.tags.value(photo, column);
        if (value.empty() || value == "Unknown") continue;
        if (!model.albumFacts.empty()) model.albumFacts += " · ";
        model.albumFacts += value;
    }
    AlbumInfo info;
    if (scene.albumInfo.result(scene.albumFolder, info)) {
        model.tracksReady = info.tracksReady;
        model.tracks = std::move(info.tracks);
        model.released = std::move(info.released);
        model.label = std::move(info.label);
        model.country = std::move(info.country);
        model.summary = std::move(info.summary);
        model.wikipediaUrl = std::move(info.wikipediaUrl);
        model.musicbrainzUrl = std::move(info.musicbrainzUrl);
        switch (info.status) {
        case albumInfoNothingYet:
        case albumInfoLooking: model.lookupText = "Looking it up…"; break;
        case albumInfoNotFound: model.lookupText = "No match found online"; break;
        case albumInfoUnreachable: model.lookupText = "Couldn't reach MusicBrainz or Wikipedia"; break;
        default: break;
        }
    }
    const MusicPlayer& player = scene.musicPlayer;
    model.albumPlaying = player.hasSound() && scene.albumTracksSource(scene.albumFolder) == player.albumPath;
    if (model.albumPlaying) {
        const std::string current = player.currentTrack();
        for (size_t i = 0; i < model.tracks.size(); ++i)
            if (model.tracks[i].file == current) {
                model.playingIndex = static_cast<int32_t>(i);
                break;
            }
    }
}

void fillKeeping(Scene& scene, PanelModel& model, int32_t photoCount)
{
    KeepStore& keep = scene.keep;
    if (keep.root.empty()) return;
    model.keepAvailable = true;
    const std::string& collection = scene.settings.collection;
    const std::string name = pcCollectionName(collection);
    model.pcCollection = !name.empty() && !scene.pcBaseUrl.empty();
    // This runs every frame: the kept folders are listed only while a PC collection is open.
    if (!name.empty()) {
        const std::vector<std::string> kept = keep.keptCollections();
        model.collectionKept = std::find(kept.begin(), kept.end(), name) != kept.end();
    }
    model.removeArmed =
        model.collectionKept && scene.removeArmedName == name && scene.removeArmedUntil >= scene.now;
    model.hasMusic =
        !scene.pcBaseUrl.empty() && !scene.tags.rows.empty() && !scene.tags.distinctValues("audio").empty();
    if (model.hasMusic) {
        const std::string key = std::to_string(scene.loaderGeneration) + "|" + std::to_string(photoCount) +
                                "|" + scene.settings.filter;
        if (key != scene.albumsKey) {
            scene.albumsKey = key;
            scene.albumsShowing = static_cast<int32_t>(scene.albumList().size());
        }
        model.albumCount = scene.albumsShowing;
        int32_t albums = 0;
        int64_t bytes = 0;
        if (keep.measured(collection + "|" + scene.settings.filter, albums, bytes)) {
            char size[32];
            std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(bytes) / bytesPerGigabyte);
            model.musicSizeText = albums == 0 ? std::string("all kept already")
                                              : std::to_string(albums) + (albums == 1 ? " album · " : " albums · ") +
                                                    size;
        }
    }
    const KeepStatus status = keep.status();
    if (status.busy) {
        const std::string job = status.jobText.empty() ? std::string("Working") : status.jobText;
        model.keepJobText = status.bytesTotal > 0
                                ? formatted("%s · %.1f of %.1f GB", status.jobText,
                                            static_cast<double>(status.bytesDone) / bytesPerGigabyte,
                                            static_cast<double>(status.bytesTotal) / bytesPerGigabyte)
                                : formatted("%s…", job, 0, 0);
    } else {
        model.keepJobText = cutToWholeCharacters(status.resultText, keepTextBufferBytes - 1);
    }
    char space[keepTextBufferBytes];
    std::snprintf(space, sizeof space, "%.0f GB free on this headset",
                  static_cast<double>(keep.freeBytes()) / bytesPerGigabyte);
    model.freeSpaceText = space;
}

} // namespace

PanelModel Scene::buildPanelModel(double now)
{
    PanelModel model;
    fillPosition(*this, model);

    const bool samples = loader && loader->showingSamples.load();
    model.countText = samples ? std::string("256 samples") : formatCount(photoCount) + " of yours";
    // Working out the source lists the kept folders, so it is done once per fill.
    model.sourceText = collectionSource();
    if (loader) {
        const bool listed = loader->listed.load();
        if (!loadReported && listed && !samples)
            model.loadingText = "Loading photos… " + formatCount(loader->done.load()) + " of " +
                                formatCount(loader->total.load());
        else if (!listed)
            model.loadingText = "Looking for photos…";
    }
    model.totalCount = photoCount;
    model.shownCount = filtered.empty() ? photoCount : static_cast<int32_t>(filtered.size());

    model.statusText = statusText;
    model.statusAlpha = static_cast<float>(std::clamp((statusUntil - now) / statusFadeSeconds, 0.0, 1.0));

    model.collections = collections;
    model.collection = settings.collection;
    model.tabs = recent;
    model.groupColumns = tags.groupable;
    model.group = settings.group;
    model.facets = filterFacets();
    fillAround(*this, model);

    model.canListen = canListen;
    model.listenNotice = listenNotice;
    model.musicFolder = musicFolder;
    if (musicPlayer.hasSound()) {
        model.playingAlbum = musicPlayer.albumName;
        model.playingTrack = musicPlayer.currentTitle();
        model.trackNumber = musicPlayer.index + 1;
        model.trackCount = static_cast<int32_t>(musicPlayer.tracks.size());
    }
    fillScan(*this, model.sourceText, model);
    fillAlbumCard(*this, model);
    model.roomAvailable = roomAvailable;
    fillKeeping(*this, model, photoCount);
    model.linkLabel = linkLabel;
    model.version = version;
    return model;
}
