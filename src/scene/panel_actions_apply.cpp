// The Scene's half of the panel's requests: each request of one draw applied at most once, in a
// fixed order whatever order the clicks came in, with the status lines they show.
#include <span>

#include "foundation/text.h"
#include "imaging/gpu_sink.h"
#include "panel_records/panel_actions.h"
#include "scene/collection_list.h"
#include "scene/scene.h"

namespace {

constexpr double keepStatusSeconds = 3.0;
constexpr double takeOffConfirmSeconds = 6.0;
constexpr double shortStatusSeconds = 2.0;
constexpr const char* artistTitleDash = " \xE2\x80\x94 ";

void uploadAll(Scene& scene)
{
    if (scene.gpu) scene.gpu->uploadInstances(std::span<const Inst>(scene.insts.data(), scene.insts.size()));
}

void removeKept(Scene& scene, const std::string& name)
{
    if (scene.removeArmedName == name && scene.now <= scene.removeArmedUntil) {
        scene.keep.takeOff(name);
        scene.removeArmedName.clear();
        scene.removeArmedUntil = 0;
        scene.setStatus("Taking " + name + " off this headset", keepStatusSeconds);
        return;
    }
    scene.removeArmedName = name;
    scene.removeArmedUntil = scene.now + takeOffConfirmSeconds;
    scene.setStatus("Press Sure? to take " + name + " off this headset", takeOffConfirmSeconds);
}

void playOpenAlbum(Scene& scene, const std::string& startTrack)
{
    const int32_t p = scene.albumPhoto;
    if (p < 0 || p >= static_cast<int32_t>(scene.photos.size()) || scene.albumFolder.empty()) return;
    const Photo& photo = scene.photos[static_cast<size_t>(p)];
    std::string title = scene.itemTitle(p);
    if (title.empty()) title = photo.caption;
    const std::string artist = scene.tags.value(photo, "artist");
    const std::string name = artist.empty() ? title : artist + artistTitleDash + title;
    scene.musicPlayer.playAlbum(scene.albumTracksSource(scene.albumFolder), name, startTrack);
}

void setGroup(Scene& scene, const std::string& group)
{
    if (group == scene.settings.group) return;
    scene.settings.group = group;
    scene.sortedItems.clear();
    if (scene.settings.order != "folder") {
        scene.settings.order = "folder";
        scene.setStatus(group.empty() ? std::string("Grouped by folder") : "Grouped by " + group,
                        shortStatusSeconds);
    }
    scene.arrange(scene.instCount);
    uploadAll(scene);
    scene.settings.save();
}

void clearFacets(Scene& scene)
{
    if (scene.tagFilter.empty()) return;
    scene.tagFilter.clear();
    scene.storeFilterSetting();
    scene.applyFilter();
    scene.sortedItems.clear();
    scene.arrange(scene.instCount);
    uploadAll(scene);
    scene.settings.save();
    scene.setStatus("Showing everything again", shortStatusSeconds);
}

} // namespace

void Scene::applyPanelActions(const PanelActions& actions)
{
    const std::string pcName = pcCollectionName(settings.collection);
    if (actions.layout >= 0) setLayout(actions.layout);
    if (actions.relayout) applyLayout();
    if (actions.rearrange) {
        sortedItems.clear();
        arrange(instCount);
        uploadAll(*this);
    }
    if (actions.dropSharpSlots) resetDetailSlots();
    if (actions.reshuffle) reshuffle();
    if (actions.backToStart) resetMotion();
    if (actions.reload) openCollection();
    if (actions.albumScan) startAlbumScan();
    if (actions.closeAlbum) closeAlbum();
    if (actions.keepCollection && !pcName.empty() && !pcBaseUrl.empty()) {
        keep.keepCollection(pcBaseUrl, pcName);
        setStatus("Keeping " + pcName + " on this headset", keepStatusSeconds);
    }
    if (actions.removeKept && !pcName.empty()) removeKept(*this, pcName);
    if ((actions.sizeMusic || actions.keepMusic) && !pcBaseUrl.empty()) {
        const std::vector<AlbumListEntry> albums = albumList();
        if (actions.sizeMusic) {
            keep.measureAlbums(pcBaseUrl, albums, settings.collection + "|" + settings.filter);
        } else {
            keep.keepMusic(pcBaseUrl, albums);
            setStatus("Keeping music for " + std::to_string(albums.size()) + " albums", keepStatusSeconds);
        }
    }
    if (actions.toggleRoom && roomAvailable) {
        settings.room = !settings.room;
        settings.save();
        setStatus(settings.room ? "Your room" : "Deep water", shortStatusSeconds);
    }
    if (actions.playAlbum) playOpenAlbum(*this, actions.startTrack);
    if (!actions.url.empty()) openUrl(actions.url);
    if (actions.openCollection) openCollectionNamed(actions.collection);
    if (actions.openTab) openCollectionNamed(actions.tab);
    if (actions.closeTab) forgetCollection(actions.tab);
    if (actions.setGroup) setGroup(*this, actions.group);
    if (actions.stopMusic) musicPlayer.clearAlbum();
    if (actions.nextTrack) musicPlayer.next();
    if (actions.toggleFacet) toggleFilterValue(actions.facetColumn, actions.facetValue);
    if (actions.clearFacets) clearFacets(*this);
    if (actions.saveSettings) settings.save();
}
