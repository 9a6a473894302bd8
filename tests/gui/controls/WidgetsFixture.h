#pragma once
// The world of the slider, scroll-bar and grid tests: the form "Widgets" of the widgets skin, whose
// solid-colour pictures tell by a pixel what a control painted.
#include "ControlsFixture.h"

#include "host/testing/ScreenDriver.h"

#include <cstdint>

constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t lime = 0x00FF00;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t yellow = 0xFFFF00;

class WidgetsTest : public ControlsTest {
protected:
    // At scale 1 on the test program's device kind.
    void start()
    {
        ControlsTest::start({ CONTROLS_TEST_DEVICE, { 240, 320 } }, L"widgets.skin", L"Widgets");
        RECT window {};
        GetWindowRect(form->get_window(), &window);
        window_origin = { window.left, window.top };
    }

    // What the screen shows at a form point, after every pending paint.
    uint32_t pixel(Point at)
    {
        cehost::testing::run_until_idle();
        return cehost::testing::screen_pixel(window_origin.x + at.x, window_origin.y + at.y);
    }

    Point screen_point(Point at) const { return window_origin + at; }

    Point window_origin;
};
