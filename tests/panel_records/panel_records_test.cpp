// The panel's two per-draw records start out empty: a fresh model shows nothing and marks no track,
// fresh actions ask for nothing; both are plain copyable values.
#include "panel_records/panel_actions.h"
#include "panel_records/panel_model.h"

#include <gtest/gtest.h>

TEST(PanelModel, StartsEmptyWithNoTrackPlaying)
{
    const PanelModel model;
    EXPECT_EQ(model.swum, 0.0);
    EXPECT_EQ(model.heading, 0.0f);
    EXPECT_EQ(model.depth, 0.0f);
    EXPECT_EQ(model.statusAlpha, 0.0f);
    for (const std::string* text :
         {&model.countText,    &model.sourceText,    &model.loadingText,  &model.headsetBadge,
          &model.statusText,   &model.collection,    &model.group,        &model.aroundValue,
          &model.listenNotice, &model.playingAlbum,  &model.playingTrack, &model.musicFolder,
          &model.scanText,     &model.scanCurrent,   &model.albumTitle,   &model.albumArtist,
          &model.albumFacts,   &model.lookupText,    &model.released,     &model.label,
          &model.country,      &model.summary,       &model.wikipediaUrl, &model.musicbrainzUrl,
          &model.sharingText,  &model.musicSizeText, &model.keepJobText,  &model.freeSpaceText,
          &model.linkLabel,    &model.version})
        EXPECT_TRUE(text->empty());
    EXPECT_TRUE(model.collections.empty());
    EXPECT_TRUE(model.tabs.empty());
    EXPECT_TRUE(model.groupColumns.empty());
    EXPECT_TRUE(model.facets.empty());
    EXPECT_TRUE(model.tracks.empty());
    for (bool flag : {model.headsetActive, model.canListen, model.scanning, model.albumOpen,
                      model.albumPlaying, model.tracksReady, model.roomAvailable, model.keepAvailable,
                      model.pcCollection, model.collectionKept, model.removeArmed, model.hasMusic})
        EXPECT_FALSE(flag);
    for (int32_t number : {model.aroundCount, model.shownCount, model.totalCount, model.trackNumber,
                           model.trackCount, model.albumCount})
        EXPECT_EQ(number, 0);
    EXPECT_EQ(model.playingIndex, -1);
}

TEST(PanelActions, StartsAskingForNothing)
{
    const PanelActions actions;
    for (bool flag : {actions.relayout,          actions.rearrange,
                      actions.saveSettings,      actions.reshuffle,
                      actions.backToStart,       actions.choosePhotoFolder,
                      actions.openPhotoFolder,   actions.reload,
                      actions.dropSharpSlots,    actions.openCollection,
                      actions.setGroup,          actions.toggleFacet,
                      actions.clearFacets,       actions.stopMusic,
                      actions.nextTrack,         actions.openTab,
                      actions.closeTab,          actions.newCollection,
                      actions.addImages,         actions.chooseMusicFolder,
                      actions.chooseMovieFolder, actions.albumScan,
                      actions.closeAlbum,        actions.playAlbum,
                      actions.toggleRoom,        actions.toggleSharing,
                      actions.keepCollection,    actions.removeKept,
                      actions.sizeMusic,         actions.keepMusic})
        EXPECT_FALSE(flag);
    for (const std::string* text : {&actions.collection, &actions.group, &actions.facetColumn,
                                    &actions.facetValue, &actions.tab, &actions.startTrack, &actions.url})
        EXPECT_TRUE(text->empty());
    EXPECT_EQ(actions.layout, -1);
}

TEST(PanelRecords, CopiesAreIndependentValues)
{
    PanelModel model;
    model.facets.push_back({"genre", {{"Jazz", 3, true}}});
    model.tracks.push_back({"Intro", "01 Intro.flac", 61});
    model.playingIndex = 0;
    PanelModel copy = model;
    copy.facets[0].values[0].selected = false;
    copy.tracks[0].seconds = 1;
    EXPECT_TRUE(model.facets[0].values[0].selected);
    EXPECT_EQ(model.tracks[0].seconds, 61);
    EXPECT_EQ(copy.playingIndex, 0);

    PanelActions actions;
    actions.openCollection = true; // "All" opens with an empty name
    PanelActions later = actions;
    later.collection = "Trips";
    EXPECT_TRUE(later.openCollection);
    EXPECT_TRUE(actions.collection.empty());
}
