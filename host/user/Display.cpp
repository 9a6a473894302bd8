/*
 * Decides whether the device screen has a window and passes the regular pump on to it and to the
 * screenshot file. The choice is made once, on the first call of interactive(); whether the window
 * is usable is asked each time.
 */
#include "host/user/Display.h"

#include "host/kernel/Settings.h"
#include "host/user/Screen.h"
#include "host/user/ScreenshotFile.h"
#include "host/user/SdlDisplay.h"

#include <cstdlib>
#include <memory>

namespace cehost::user {

namespace {

bool wants_window()
{
    std::string setting = host_setting("DISPLAY", "");
    if (setting == "sdl")
        return true;
    if (setting == "headless")
        return false;
    // Any other setting, or none, leaves it to the environment: X11 or Wayland must be announced
    // there.
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}

Display& Display::instance()
{
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static auto* display = new Display;
    return *display;
}

bool Display::interactive()
{
    static const bool window = wants_window();
    // SdlDisplay is not touched here unless a window is wanted.
    return window && SdlDisplay::instance().usable();
}

bool Display::attended()
{
    return !driven_by_test_ && interactive();
}

void Display::set_driven_by_test()
{
    driven_by_test_ = true;
}

void Display::pump()
{
    // The window composes the screen when it shows it, which clears the change mark.
    const bool changed = Screen::instance().changed();
    if (interactive())
        SdlDisplay::instance().pump();
    ScreenshotFile::instance().update(changed);
}

}
