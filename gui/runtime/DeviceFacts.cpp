#include "gui/runtime/DeviceFacts.h"

#include "base/Log.h"
#include "base/Text.h"

#include <aygshell.h>
#include <windows.h>

#include <vector>

bool detect_smartphone()
{
    std::vector<wchar_t> buffer(200, L'\0');
    std::wstring platform;
    if (SystemParametersInfoW(SPI_GETPLATFORMTYPE, static_cast<UINT>(buffer.size()), buffer.data(), 0)) {
        buffer.back() = L'\0';
        platform = buffer.data();
    }
    get_log() << "static_capability_is_smartphone=" << platform << "\n";
    return to_lower(platform) == L"smartphone";
}

bool is_smartphone()
{
    static const bool smartphone = detect_smartphone();
    return smartphone;
}

Point get_screen_size()
{
    HDC screen = GetDC(nullptr);
    Point size { GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES) };
    ReleaseDC(nullptr, screen);
    return size;
}

namespace {

int smartphone_bar_height(int width)
{
    switch (width) {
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
        return 0;
    }
}

}

void get_work_area(Point& origin, Point& size, bool consult_sip)
{
    const Point screen = get_screen_size();
    const bool smartphone = is_smartphone();
    const int bar = smartphone ? smartphone_bar_height(screen.x) : screen.x < 480 ? 26 : 52;
    origin = { 0, bar };
    size = { screen.x, screen.y - 2 * bar };
    if (smartphone || !consult_sip)
        return;
    // A raised input panel covers the lower part of the screen; the shell says where it begins.
    SIPINFO info {};
    info.cbSize = sizeof info;
    if (SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON) != 0)
        size = { static_cast<int>(info.rcVisibleDesktop.right), static_cast<int>(info.rcVisibleDesktop.bottom) - bar };
}

void scale_point(Point& point, double factor)
{
    point.x = static_cast<int>(point.x * factor);
    point.y = static_cast<int>(point.y * factor);
}

Point scale_point(const Point& point, double factor)
{
    Point scaled = point;
    scale_point(scaled, factor);
    return scaled;
}
