// The table from SDL key codes to virtual-key codes, and the shape keys in layout order.
// Only keys the program reads or names are listed; everything else maps to 0.
#include "app/key_codes.h"

#include <array>

namespace {

struct KeyPair
{
    SDL_Keycode key;
    int32_t virtualKey;
};

constexpr std::array<KeyPair, 29> namedKeys = {{
    {SDLK_BACKSPACE, 8},    {SDLK_TAB, vkTab},      {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, vkShift}, {SDLK_RSHIFT, vkShift}, {SDLK_LCTRL, vkControl},  {SDLK_RCTRL, vkControl},
    {SDLK_LALT, vkMenu},    {SDLK_RALT, vkMenu},    {SDLK_ESCAPE, vkEscape},  {SDLK_SPACE, vkSpace},
    {SDLK_PAGEUP, 33},      {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, vkLeft},    {SDLK_UP, vkUp},        {SDLK_RIGHT, vkRight},    {SDLK_DOWN, vkDown},
    {SDLK_INSERT, 45},      {SDLK_DELETE, 46},      {SDLK_MINUS, vkOemMinus}, {SDLK_EQUALS, vkOemPlus},
    {SDLK_PLUS, vkOemPlus}, {SDLK_KP_MINUS, 109},   {SDLK_KP_PLUS, 107},      {SDLK_COMMA, 188},
    {SDLK_PERIOD, 190},
}};

// Layout index order: 1 .. 9, 0, minus, equals.
constexpr std::array<int32_t, 12> shapeKeys = {'1', '2', '3', '4', '5',        '6',
                                               '7', '8', '9', '0', vkOemMinus, vkOemPlus};

} // namespace

int32_t virtualKeyFor(SDL_Keycode key)
{
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<int32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + static_cast<int32_t>(key - SDLK_F1);
    for (const KeyPair& pair : namedKeys)
        if (pair.key == key) return pair.virtualKey;
    return 0;
}

int32_t virtualKeyFor(const SDL_Keysym& key)
{
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return static_cast<int32_t>('1' + (key.scancode - SDL_SCANCODE_1));
    if (key.scancode == SDL_SCANCODE_0) return '0';
    return virtualKeyFor(key.sym);
}

int32_t shapeKeyIndex(int32_t virtualKey)
{
    for (size_t i = 0; i < shapeKeys.size(); ++i)
        if (shapeKeys[i] == virtualKey) return static_cast<int32_t>(i);
    return -1;
}
