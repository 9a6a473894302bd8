#pragma once
// Where the device screen is shown. CEHOST_DISPLAY=sdl shows it in a window, zoomed by CEHOST_ZOOM
// (by default the largest zoom that fits the desktop), with the mouse as the stylus and the
// keyboard as the device's keys; headless shows it nowhere. Without the setting the window is used
// when a display is present. A window that cannot be opened is said on standard error.
#include <windows.h>

namespace cehost::user {

class Display {
public:
    static Display& instance();

    // The screen is shown in a window, whose events are the device's input.
    bool interactive();
    // A person looks at the window and answers message boxes, menus and holds. Not while a test
    // drives the input: what it leaves unanswered is decided at once, as without a window.
    bool attended();
    // Called by the test driver's main before any test runs.
    void set_driven_by_test();
    // On the thread that owns the windows: takes the window's events as device input and shows
    // what changed, in the window and in the screenshot file (CEHOST_SCREENSHOT). Returns at once
    // when headless without that file.
    void pump();

private:
    bool driven_by_test_ { false };
};

}
