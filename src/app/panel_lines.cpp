// The sharing line picks the first rule that applies: an error, a batch being prepared, the
// running server's address and requests, else what sharing would do.
#include "app/panel_lines.h"

std::string sharingLine(const SharingSnapshot& sharing)
{
    if (!sharing.error.empty()) return sharing.error;
    if (sharing.running && sharing.toPrepare != 0)
        return "Sharing \xC2\xB7 preparing " + std::to_string(sharing.prepared) + " of " +
               std::to_string(sharing.toPrepare) + " for the headset";
    if (sharing.running) {
        std::string line = "Sharing on " + sharing.address;
        if (sharing.requestCount != 0)
            line += " \xC2\xB7 " + std::to_string(sharing.requestCount) + " requests";
        return line;
    }
    return "Lets Nuvra on your Quest show this PC's collections";
}

void fillHeadsetLine(const Headset& headset, PanelModel& model)
{
    if (headset.running) {
        model.headsetActive = headset.focused;
        model.headsetBadge = headset.focused ? "In the headset" : "Headset paused";
    } else if (headset.session) {
        model.headsetBadge = "Starting in the headset\xE2\x80\xA6";
    } else {
        model.headsetBadge = headset.status;
    }
}
