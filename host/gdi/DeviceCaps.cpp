// Device capabilities and the display driver's escapes.
#include "host/gdi/DeviceContext.h"
#include "host/gdi/DisplayPower.h"
#include "host/gdi/HostSurface.h"
#include "host/kernel/LittleEndian.h"
#include "host/kernel/Settings.h"

#include <cstring>

using namespace cehost;

namespace {

// What the escapes change and the functions below report. Every access holds gdi_lock.
struct DisplayPower {
    bool supported { true };
    ULONG state { VideoPowerOn };
    int requests { 0 };
};

// Takes no lock itself, so the caller must hold gdi_lock for as long as it uses the reference.
DisplayPower& display_power()
{
    static DisplayPower power;
    return power;
}

// Every DC answers for the device, whatever bitmap a memory DC holds.
constexpr int screen_bits_per_pixel = 32;

}

namespace cehost {

ULONG display_power_state()
{
    std::lock_guard lock(gdi_lock());
    return display_power().state;
}

// Any state other than VideoPowerOn counts as off, the ones between on and off included. The lock
// is taken in display_power_state.
bool display_is_on()
{
    return display_power_state() == VideoPowerOn;
}

int display_power_requests()
{
    std::lock_guard lock(gdi_lock());
    return display_power().requests;
}

// Changes only what ExtEscape answers; the state and the request count stay as they were.
void set_display_power_supported(bool supported)
{
    std::lock_guard lock(gdi_lock());
    display_power().supported = supported;
}

}

int GetDeviceCaps(HDC hdc, int index)
{
    std::lock_guard lock(gdi_lock());
    DeviceContext* dc = find_dc(hdc);
    if (!dc)
        return 0;
    SIZE screen = screen_size();
    int dpi = screen_dpi();
    switch (index) {
    case HORZRES: return screen.cx;
    case VERTRES: return screen.cy;
    // Millimetres from pixels at 25.4 to the inch, kept in integers by scaling both sides by ten:
    // 800 pixels at 96 dpi give 203200 / 960 = 211.
    case HORZSIZE: return screen.cx * 254 / (dpi * 10);
    case VERTSIZE: return screen.cy * 254 / (dpi * 10);
    case BITSPIXEL: return screen_bits_per_pixel;
    case PLANES: return 1;
    // The platform's answer for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    default: return 0;
    }
}

// Returns 1 for success, 0 for an escape that is not supported and -1 for a bad DC or buffer.
// Support is tested before the buffers, so an unsupported power escape gives 0 whatever is passed
// with it.
int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData)
{
    std::lock_guard lock(gdi_lock());
    if (!find_dc(hdc))
        return -1;
    DisplayPower& power = display_power();
    switch (iEscape) {
    case QUERYESCSUPPORT: {
        if (cjInput < 4 || !lpInData)
            return -1;
        uint32_t asked = read_u32le(lpInData);
        if (asked == QUERYESCSUPPORT)
            return 1;
        return power.supported && (asked == SETPOWERMANAGEMENT || asked == GETPOWERMANAGEMENT) ? 1 : 0;
    }
    case SETPOWERMANAGEMENT: {
        if (!power.supported)
            return 0;
        if (cjInput < int(sizeof(VIDEO_POWER_MANAGEMENT)) || !lpInData)
            return -1;
        uint32_t length = read_u32le(lpInData), state = read_u32le(lpInData + 8);
        // The length inside the structure is checked as well as cjInput; a larger one is accepted.
        if (length < sizeof(VIDEO_POWER_MANAGEMENT) || state < VideoPowerOn || state > VideoPowerOff)
            return -1;
        power.state = state;
        // Counts accepted requests, even one that sets the state already in force.
        power.requests++;
        return 1;
    }
    case GETPOWERMANAGEMENT:
        if (!power.supported)
            return 0;
        if (cjOutput < int(sizeof(VIDEO_POWER_MANAGEMENT)) || !lpOutData)
            return -1;
        write_u32le(lpOutData, sizeof(VIDEO_POWER_MANAGEMENT));
        write_u32le(lpOutData + 4, 1);
        write_u32le(lpOutData + 8, power.state);
        return 1;
    default:
        return 0;
    }
}
