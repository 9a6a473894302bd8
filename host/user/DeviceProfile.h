#pragma once
// The device the host plays: its kind, OS version, screen and input panel. Read once from the
// settings CEHOST_DEVICE (pocketpc or smartphone), CEHOST_OS_MAJOR (4 or 5), CEHOST_SCREEN and
// CEHOST_DPI.
#include <windows.h>

namespace cehost::user {

struct DeviceProfile {
    static DeviceProfile& instance();

    bool smartphone { false };
    DWORD os_major { 5 };
    // Input panel (Pocket PC): raised or not, and a switch that makes SHSipInfo fail.
    bool sip_up { false };
    bool sip_info_fails { false };

    SIZE screen() const;
    // The screen's pixels per inch, the graphics driver's (screen_dpi).
    int dpi() const;
    // Heights of the shell's bars at the top (taskbar or title bar) and at the bottom (menu bar or
    // soft-key bar) for the current screen width; the work area lies between them.
    int bar_height() const;
    RECT work_area() const;
    // The visible desktop and the panel's rectangle while the input panel is raised.
    RECT sip_visible_desktop() const;
    RECT sip_rect() const;
};

}
