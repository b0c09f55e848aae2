// The Settings record: its key accessors and the load, collection reload and save sequences
// over the global file and the open collection's file.
#include "settings/settings.h"

#include <array>
#include <utility>

#include "foundation/paths.h"

namespace {

// The number members in settings-table order (also their order in the files).
constexpr std::array<std::pair<std::string_view, float Settings::*>, 19> floatMembers = {{
    {"spread", &Settings::spread},         {"twist", &Settings::twist},
    {"jitter", &Settings::jitter},         {"gap", &Settings::gap},
    {"shells", &Settings::shells},         {"facing", &Settings::facing},
    {"opacity", &Settings::opacity},       {"size", &Settings::size},
    {"sizeVar", &Settings::sizeVar},       {"pulse", &Settings::pulse},
    {"membrane", &Settings::membrane},     {"frame", &Settings::frame},
    {"softEdge", &Settings::softEdge},     {"fog", &Settings::fog},
    {"cruise", &Settings::cruise},         {"drift", &Settings::drift},
    {"driftSpeed", &Settings::driftSpeed}, {"morph", &Settings::morph},
    {"stagger", &Settings::stagger},
}};

constexpr std::array<std::pair<std::string_view, bool Settings::*>, 5> boolMembers = {{
    {"sharp", &Settings::sharp},
    {"blendEdges", &Settings::blendEdges},
    {"endless", &Settings::endless},
    {"still", &Settings::still},
    {"comfort", &Settings::comfort},
}};

constexpr std::array<std::pair<std::string_view, std::string Settings::*>, 3> stringMembers = {{
    {"order", &Settings::order},
    {"blend", &Settings::blend},
    {"layout", &Settings::layout},
}};

template <typename Table>
typename Table::value_type::second_type findMember(const Table& table, std::string_view key)
{
    for (const auto& [name, member] : table)
        if (name == key) return member;
    return nullptr;
}

} // namespace

float* Settings::floatByKey(std::string_view key)
{
    auto member = findMember(floatMembers, key);
    return member ? &(this->*member) : nullptr;
}

const float* Settings::floatByKey(std::string_view key) const
{
    auto member = findMember(floatMembers, key);
    return member ? &(this->*member) : nullptr;
}

bool* Settings::boolByKey(std::string_view key)
{
    auto member = findMember(boolMembers, key);
    return member ? &(this->*member) : nullptr;
}

const bool* Settings::boolByKey(std::string_view key) const
{
    auto member = findMember(boolMembers, key);
    return member ? &(this->*member) : nullptr;
}

std::string* Settings::stringByKey(std::string_view key)
{
    auto member = findMember(stringMembers, key);
    return member ? &(this->*member) : nullptr;
}

const std::string* Settings::stringByKey(std::string_view key) const
{
    auto member = findMember(stringMembers, key);
    return member ? &(this->*member) : nullptr;
}

bool isGlobalSetting(std::string_view key)
{
    return key == "photoFolder" || key == "collection" || key == "open" || key == "comfort" ||
           key == "still" || key == "room" || key == "share";
}

void Settings::load()
{
    photoFolder = defaultPhotoFolder();
    readSettingsFile(settingsPath(), *this, false);
    readSettingsFile(collectionSettingsPath(collection), *this, true);
}

bool Settings::reloadCollection()
{
    return readSettingsFile(collectionSettingsPath(collection), *this, true);
}

void Settings::save() const
{
    writeSettingsFile(settingsPath(), *this, false);
    writeSettingsFile(collectionSettingsPath(collection), *this, true);
}
