// The twelve layouts by name: the table the layout setting, the panel and the generator share,
// and the lookup of a layout id.
#pragma once

#include <array>
#include <string_view>

struct LayoutInfo
{
    const char* id;          // value of the layout setting and of the settings files
    const char* displayName; // shown on the status line and in the panel
    char axis;               // 'y' or 'z': the axis the twist setting turns the layout about
    bool enclosing;          // surrounds the viewer with a tiled surface and has an enclosure
};

inline constexpr int layoutCount = 12;

// The row number is the layout index used everywhere.
inline constexpr std::array<LayoutInfo, layoutCount> layoutTable = {{
    {"cocoon", "Cocoon", 'y', true},
    {"cyclorama", "Cyclorama", 'y', true},
    {"room", "Room", 'y', true},
    {"sphere", "Sphere", 'y', false},
    {"helix", "Helix", 'z', false},
    {"tunnel", "Tunnel", 'z', false},
    {"galaxy", "Galaxy", 'y', false},
    {"lattice", "Lattice", 'y', false},
    {"cloud", "Cloud", 'y', false},
    {"torus", "Torus", 'y', false},
    {"wall", "Wall", 'y', false},
    {"whirlpool", "Whirlpool", 'z', false},
}};

// Any thread. The index of the row whose id equals id byte for byte, or -1. Callers take 0 (cocoon)
// for a result below 0.
int layoutIndex(std::string_view id);
