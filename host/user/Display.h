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

    // A person looks at the screen and answers message boxes and menus.
    bool interactive();
    // On the thread that owns the windows: takes the window's events as device input and shows
    // what changed, in the window and in the screenshot file (CEHOST_SCREENSHOT). Returns at once
    // when headless without that file.
    void pump();
};

}
