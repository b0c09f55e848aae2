// The sharing line's rules in order, and the headset badge through a session's states.
#include <gtest/gtest.h>

#include "app/panel_lines.h"

namespace {

TEST(PanelLines, SharingLineTakesTheFirstRuleThatApplies)
{
    struct Case
    {
        SharingSnapshot sharing;
        const char* line;
    };
    const Case cases[] = {
        {{"Port 8770 is taken", true, 5, 2, "192.168.1.5:8770", 3}, "Port 8770 is taken"},
        {{"", true, 12, 3, "192.168.1.5:8770", 3}, "Sharing \xC2\xB7 preparing 3 of 12 for the headset"},
        {{"", true, 12000, 1500, "192.168.1.5:8770", 3},
         "Sharing \xC2\xB7 preparing 1500 of 12000 for the headset"},
        {{"", true, 0, 0, "192.168.1.5:8770", 0}, "Sharing on 192.168.1.5:8770"},
        {{"", true, 0, 0, "192.168.1.5:8770", 1}, "Sharing on 192.168.1.5:8770 \xC2\xB7 1 requests"},
        {{"", false, 0, 0, "", 0}, "Lets Nuvra on your Quest show this PC's collections"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharingLine(c.sharing), c.line);
}

TEST(PanelLines, HeadsetBadgeFollowsTheSession)
{
    Headset headset;
    headset.probe();
    PanelModel model;
    fillHeadsetLine(headset, model);
    EXPECT_EQ(model.headsetBadge, headset.status);
    EXPECT_FALSE(model.headsetActive);

    int sessionStandIn = 0;
    headset.session = reinterpret_cast<XrSession>(&sessionStandIn); // a paused session: made, not running
    model = PanelModel();
    fillHeadsetLine(headset, model);
    EXPECT_EQ(model.headsetBadge, "Starting in the headset\xE2\x80\xA6");

    headset.running = true;
    fillHeadsetLine(headset, model);
    EXPECT_EQ(model.headsetBadge, "Headset paused");
    EXPECT_FALSE(model.headsetActive);
    headset.focused = true;
    fillHeadsetLine(headset, model);
    EXPECT_EQ(model.headsetBadge, "In the headset");
    EXPECT_TRUE(model.headsetActive);
    headset.session = nullptr;
}

} // namespace
