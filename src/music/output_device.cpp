// Choosing the playback device by name: the headset rule and the desktop rule.
#include "music/output_device.h"

int32_t chooseOutputDevice(const std::vector<OutputDeviceName>& devices, bool preferHeadset)
{
    auto holds = [](const std::string& name, const char* part) { return name.find(part) != std::string::npos; };
    int32_t firstLeft = -1;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const OutputDeviceName& device = devices[i];
        if (device.discards) continue;
        const auto position = static_cast<int32_t>(i);
        if (preferHeadset) {
            if (holds(device.name, "Oculus")) return position;
            continue;
        }
        if (holds(device.name, "Oculus") || holds(device.name, "Steam Streaming")) continue;
        if (device.isDefault) return position;
        if (firstLeft < 0) firstLeft = position;
    }
    return firstLeft;
}
