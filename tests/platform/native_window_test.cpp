// The X11 id of a window: none for a window that lives on no X server.
#include "platform/native_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(NativeWindow, AWindowOffAnyXServerHasNoX11Id)
{
    EXPECT_EQ(x11WindowId(nullptr), 0u);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Nuvra", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_EQ(x11WindowId(window), 0u); // the tests' offscreen driver
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
