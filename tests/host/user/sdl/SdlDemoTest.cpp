// The demo in an SDL window: a click and a key through the window's events, and what the window
// shows compared pixel by pixel with the screen the host composed.
#include "../demo/Demo.h"
#include "host/testing/ScreenDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace driver = cehost::testing;

const bool settings = [] {
    setenv("CEHOST_DISPLAY", "sdl", 1);
    setenv("CEHOST_ZOOM", "2", 1);
    setenv("CEHOST_FONTS", "test", 1);
    return true;
}();

void expect_window_shows_screen()
{
    std::vector<uint32_t> window;
    int w = 0, h = 0, zoom = 0;
    ASSERT_TRUE(driver::read_display_window(window, &w, &h, &zoom));
    int sw = 0, sh = 0;
    auto screen = driver::screenshot(&sw, &sh);
    ASSERT_EQ(w, sw * zoom);
    ASSERT_EQ(h, sh * zoom);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += (window[size_t(y) * w + x] & 0xFFFFFF) != screen[size_t(y / zoom) * sw + x / zoom];
    EXPECT_EQ(differing, 0);
}

void push_click(int x, int y)
{
    for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP }) {
        SDL_Event event {};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

void push_key(SDL_Keycode key)
{
    for (Uint32 type : { SDL_KEYDOWN, SDL_KEYUP }) {
        SDL_Event event {};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

TEST(SdlDemo, TheWindowShowsTheScreenAndTakesAClickAndAKey)
{
    if (!driver::display_window_open())
        GTEST_SKIP() << "no display";
    HWND hwnd = demo::open();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(driver::run_until_idle());
    expect_window_shows_screen();
    push_click(160 * 2 + 1, 110 * 2 + 1);
    driver::show_on_display();
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(driver::screen_pixel(160, 110), 0x00C800u) << "the click reached the demo";
    push_key(SDLK_k);
    driver::show_on_display();
    ASSERT_TRUE(driver::run_until_idle());
    expect_window_shows_screen();
    EXPECT_TRUE(driver::save_screenshot_png("sdl-demo.png"));
}

}
