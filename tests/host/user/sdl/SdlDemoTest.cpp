// The demo in an SDL window: a click and a key through the window's events, and what the window
// shows compared pixel by pixel with the screen the host composed; the window's zoom against the
// desktop, and what is said when the window cannot be as asked. Each case opens the display once,
// in a process of its own, under a virtual display when Xvfb is installed.
#include "../demo/Demo.h"
#include "host/testing/ScreenDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace driver = cehost::testing;

// The settings are read when the display is first asked for, which the case does after them.
void use_window(const char* zoom)
{
    setenv("CEHOST_DISPLAY", "sdl", 1);
    setenv("CEHOST_FONTS", "test", 1);
    if (zoom)
        setenv("CEHOST_ZOOM", zoom, 1);
    else
        unsetenv("CEHOST_ZOOM");
}

bool display_present() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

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

// The zoom that the window took: its screen fits the desktop's usable area, and one more would not.
void expect_largest_fitting_zoom()
{
    std::vector<uint32_t> window;
    int w = 0, h = 0, zoom = 0;
    ASSERT_TRUE(driver::read_display_window(window, &w, &h, &zoom));
    SDL_Rect usable {};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    int sw = 0, sh = 0;
    driver::screenshot(&sw, &sh);
    EXPECT_LE(sw * zoom, usable.w);
    EXPECT_LE(sh * zoom, usable.h);
    EXPECT_TRUE(zoom == 8 || sw * (zoom + 1) > usable.w || sh * (zoom + 1) > usable.h)
        << "zoom " << zoom << " on " << usable.w << "x" << usable.h;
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
    if (!display_present())
        GTEST_SKIP() << "no display";
    use_window("2");
    ASSERT_TRUE(driver::display_window_open());
    HWND hwnd = demo::open();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(driver::run_until_idle());
    expect_window_shows_screen();
    push_click(160 * 2 + 1, 110 * 2 + 1);
    driver::show_on_display();
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(driver::screen_pixel(160, 110), 0x00C800u) << "the click reached the demo";
    int width = 0;
    auto clicked = driver::screenshot(&width);
    EXPECT_EQ(demo::ink_in(clicked, width, demo::key_area), 0);
    push_key(SDLK_k);
    driver::show_on_display();
    ASSERT_TRUE(driver::run_until_idle());
    auto typed = driver::screenshot(&width);
    EXPECT_GT(demo::ink_in(typed, width, demo::key_area), 20) << "the key reached the demo";
    expect_window_shows_screen();
    EXPECT_TRUE(driver::save_screenshot_png("sdl-demo.png"));
}

TEST(SdlWindow, WithoutAZoomTakesTheLargestThatFitsTheDesktop)
{
    if (!display_present())
        GTEST_SKIP() << "no display";
    use_window(nullptr);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(driver::display_window_open());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expect_largest_fitting_zoom();
}

TEST(SdlWindow, AZoomOutOfRangeIsSaidAndTheFittingZoomTaken)
{
    if (!display_present())
        GTEST_SKIP() << "no display";
    use_window("9");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(driver::display_window_open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("CEHOST_ZOOM=9 is not a zoom from 1 to 8"), std::string::npos) << said;
    expect_largest_fitting_zoom();
}

// A test program's input is its own: a box or a menu that it does not answer does not wait for a
// person at the window, but is decided at once as it would be without one.
TEST(SdlWindow, WhatATestLeavesUnansweredIsDecidedAtOnce)
{
    if (!display_present())
        GTEST_SKIP() << "no display";
    use_window("1");
    ASSERT_TRUE(driver::display_window_open());
    HWND hwnd = demo::open();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(MessageBoxW(hwnd, L"Go on?", L"Demo", MB_YESNO), IDYES);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 7, L"Item");
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, hwnd, nullptr), 0);
    DestroyMenu(menu);
    EXPECT_EQ(driver::message_boxes().size(), 1u);
    EXPECT_EQ(driver::popups().size(), 1u);
}

// The window's close button closes the program as the device's shell would: its top-level window
// gets WM_CLOSE, which the demo leaves to DefWindowProc, and is gone.
TEST(SdlWindow, TheCloseButtonClosesTheProgramsWindow)
{
    if (!display_present())
        GTEST_SKIP() << "no display";
    use_window("1");
    ASSERT_TRUE(driver::display_window_open());
    HWND hwnd = demo::open();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(driver::run_until_idle());
    // What SDL makes of a press of the close button of its only window.
    SDL_Event close {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    driver::show_on_display();
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(SdlWindow, NoDisplayToOpenIsSaid)
{
    use_window("2");
    setenv("DISPLAY", ":4095", 1);
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(driver::display_window_open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cehost: no display to open the window on"), std::string::npos) << said;
    EXPECT_TRUE(demo::open()) << "the program goes on without a window";
}

}
