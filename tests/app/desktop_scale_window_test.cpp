// The window is sized by the desktop's scale: a desktop asking for Xft.dpi 144 gets a window of
// 1920 x 1200 and a look-around measured in the same 96-dpi units.
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/desktop_scale.h"
#include "support/temp_home.h"

namespace {

constexpr int64_t passCap = 4000;

float desktopAt144Dpi(float, bool)
{
    return desktopScaleFrom(0.0f, "Xft.dpi:\t144\n", nullptr);
}

class DesktopScaleWindow : public SceneHome
{
};

TEST_F(DesktopScaleWindow, XftDpi144GivesA1920By1200Window)
{
    int width = 0, height = 0;
    float inputScale = 0.0f;
    bool capHit = false;
    {
        App app;
        app.desktopScaleSource = desktopAt144Dpi;
        int64_t passes = 0;
        app.afterPass = [&](App& running) {
            if (++passes == 1) {
                SDL_GetWindowSize(running.window, &width, &height);
                inputScale = running.inputTarget.dpiScale ? running.inputTarget.dpiScale() : 0.0f;
            }
            capHit = passes > passCap;
            if (passes == 1 || capHit) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
        EXPECT_EQ(app.run(false), 0);
        EXPECT_FLOAT_EQ(app.displayScale, 1.5f);
    }
    EXPECT_FALSE(capHit);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1200);
    EXPECT_FLOAT_EQ(inputScale, 1.5f);
}

} // namespace
