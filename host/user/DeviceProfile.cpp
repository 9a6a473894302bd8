/*
 * Derives the shell's layout from the kind of device and its screen. The kind and OS version are
 * read from the settings on the first use of instance(), while size and resolution are asked for
 * at each call. bar_height() is the base of the rectangles: the work area lies between two bars of
 * that height, and the input panel sits on the lower one.
 */
#include "host/user/DeviceProfile.h"

#include "host/gdi/HostSurface.h"
#include "host/kernel/Settings.h"

namespace cehost::user {

DeviceProfile& DeviceProfile::instance()
{
    static DeviceProfile profile = [] {
        DeviceProfile p;
        p.smartphone = host_setting("DEVICE", "pocketpc") == "smartphone";
        // Any value but "4" counts as 5.
        p.os_major = host_setting("OS_MAJOR", "5") == "4" ? 4 : 5;
        return p;
    }();
    return profile;
}

SIZE DeviceProfile::screen() const
{
    return screen_size();
}

int DeviceProfile::dpi() const
{
    return screen_dpi();
}

int DeviceProfile::bar_height() const
{
    int w = screen().cx;
    if (!smartphone)
        return w < 480 ? 26 : 52;
    switch (w) {
    case 176:
        return 20;
    case 240:
    case 320:
    case 400:
        return 27;
    case 352:
        return 40;
    case 480:
    case 640:
    case 800:
        return 54;
    default:
        // A smartphone width outside the table gets no bars, so the work area is the whole screen.
        return 0;
    }
}

RECT DeviceProfile::work_area() const
{
    SIZE s = screen();
    int b = bar_height();
    return RECT { 0, b, s.cx, s.cy - b };
}

RECT DeviceProfile::sip_rect() const
{
    SIZE s = screen();
    int b = bar_height();
    int h = dpi() == 192 ? 160 : 80;
    // On a 240x320 Pocket PC at 96 dpi the bar is 26 and the panel 80 high, so it spans 214 to
    // 294.
    return RECT { 0, s.cy - b - h, s.cx, s.cy - b };
}

RECT DeviceProfile::sip_visible_desktop() const
{
    SIZE s = screen();
    int b = bar_height();
    RECT sip = sip_rect();
    return RECT { 0, b, s.cx, sip_up ? sip.top : s.cy - b };
}

}
