// The window's keys as the program's key-state table knows them: SDL key codes turned into the
// virtual-key codes 1 to 255 that index App::keyDown and name the shape and action keys.
#pragma once

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>

#include <cstdint>

// Virtual-key codes the window reacts to.
inline constexpr int32_t vkTab = 9;
inline constexpr int32_t vkShift = 16;
inline constexpr int32_t vkControl = 17;
inline constexpr int32_t vkMenu = 18; // Alt
inline constexpr int32_t vkEscape = 27;
inline constexpr int32_t vkSpace = 32;
inline constexpr int32_t vkLeft = 37;
inline constexpr int32_t vkUp = 38;
inline constexpr int32_t vkRight = 39;
inline constexpr int32_t vkDown = 40;
inline constexpr int32_t vkF12 = 123;
inline constexpr int32_t vkOemPlus = 187;
inline constexpr int32_t vkOemMinus = 189;

// Any thread. The virtual-key code of an SDL key; 0 for a key the program has no code for.
// Letters give their upper-case character, digits their character, both Shift keys vkShift.
int32_t virtualKeyFor(SDL_Keycode key);

// Any thread. The virtual-key code of a pressed key. The digit row gives '1' to '9' and '0' by its
// position, whatever the keyboard layout prints on it (on some layouts those keys type symbols
// unshifted), so the shape keys work on every layout; every other key goes by its key code.
int32_t virtualKeyFor(const SDL_Keysym& key);

// Any thread. The layout index (0 to 11) a shape key picks: 1 to 9, 0, minus, equals; -1 otherwise.
int32_t shapeKeyIndex(int32_t virtualKey);
