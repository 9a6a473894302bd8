/*
 * Answers questions about the screen, shell and keyboard of a Windows CE device and holds the
 * process's one full-screen flag. The platform tests are asked once and kept in function-local
 * statics, while the screen is measured on each call. get_work_area draws these together, so a
 * form that asks for its area while handling the message from set_full_screen already gets the new
 * one.
 */
#include "gui/runtime/DeviceFacts.h"

#include "base/DynamicLibrary.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gui/forms/LiveForms.h"

#include <aygshell.h>
#include <windows.h>

#include <vector>

bool detect_smartphone()
{
    std::vector<wchar_t> buffer(200, L'\0');
    std::wstring platform;
    if (SystemParametersInfoW(SPI_GETPLATFORMTYPE, static_cast<UINT>(buffer.size()), buffer.data(), 0)) {
        // Ends the text even if the call filled all 200 characters. When the call fails, platform
        // stays empty and the device counts as no smartphone.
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

bool has_soft_keys()
{
    static const bool soft_keys = [] {
        if (detect_smartphone())
            return true;
        // Reached only off a smartphone: major version 4 gives false, 5 gives true.
        OSVERSIONINFOW version {};
        version.dwOSVersionInfoSize = sizeof version;
        GetVersionExW(&version);
        return version.dwMajorVersion >= 5;
    }();
    return soft_keys;
}

void set_sip_preference(HWND form_window, bool raise)
{
    if (!is_smartphone())
        SHSipPreference(form_window, raise ? SIP_UP : SIP_DOWN);
}

namespace {

bool full_screen = false;

}

void set_full_screen(bool flag)
{
    if (flag == full_screen)
        return;
    // Stored before the messages go out, because SendMessageW returns only after the form has
    // handled its message, and the form may read the flag while doing so.
    full_screen = flag;
    // A form re-places itself on this message, which may build or drop forms: the list is read
    // afresh at each step.
    std::vector<LiveForm*>& forms = live_forms();
    for (size_t i = 0; i < forms.size(); ++i)
        SendMessageW(forms[i]->form_window(), WM_WININICHANGE, SPI_SETSIPINFO, 0);
}

bool full_screen_flag()
{
    return full_screen;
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
    // An unlisted width reserves no bars, so the work area is then the whole screen.
    default:
        return 0;
    }
}

}

void get_work_area(Point& origin, Point& size, bool consult_sip)
{
    const Point screen = get_screen_size();
    const bool smartphone = is_smartphone();
    // A 240 x 320 Pocket PC screen outside full-screen mode has bar 26, which gives origin (0, 26)
    // and size 240 x 268.
    const int bar = full_screen ? 0 : smartphone ? smartphone_bar_height(screen.x) : screen.x < 480 ? 26 : 52;
    origin = { 0, bar };
    size = { screen.x, screen.y - 2 * bar };
    if (smartphone || !consult_sip || full_screen)
        return;
    // A raised input panel covers the lower part of the screen; the shell says where it begins.
    SIPINFO info {};
    info.cbSize = sizeof info;
    // The origin already lies bar pixels down, so the height is the panel's edge less the bar:
    // with bar 26 and a visible bottom of 214 it is 188.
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

KeyCode translate_virtual_key(UINT vk)
{
    // Virtual keys for letters and digits equal their ASCII codes and both enum runs are
    // contiguous, so an offset is enough: 'C' gives 20 + 2 = 22, '7' gives 46 + 7 = 53.
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<KeyCode>(KEY_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return static_cast<KeyCode>(KEY_0 + (vk - '0'));
    switch (vk) {
    case VK_SHIFT:
        return KEY_SHIFT;
    case VK_CONTROL:
        return KEY_CONTROL;
    case VK_MENU:
        return KEY_ALT;
    case VK_LEFT:
        return KEY_LEFT;
    case VK_RIGHT:
        return KEY_RIGHT;
    case VK_UP:
        return KEY_UP;
    case VK_DOWN:
        return KEY_DOWN;
    case VK_ESCAPE:
        return KEY_ESCAPE;
    case VK_RETURN:
        return KEY_ENTER;
    case VK_SPACE:
        return KEY_SPACE;
    case VK_BACK:
        return KEY_BACKSPACE;
    case VK_DELETE:
        return KEY_DELETE;
    case VK_INSERT:
        return KEY_INSERT;
    case VK_HOME:
        return KEY_HOME;
    case VK_END:
        return KEY_END;
    case VK_NEXT:
        return KEY_PAGE_DOWN;
    case VK_PRIOR:
        return KEY_PAGE_UP;
    case VK_TAB:
        return KEY_TAB;
    case VK_APPS:
        return KEY_APPS;
    case VK_F3:
        return KEY_F3;
    case VK_F4:
        return KEY_F4;
    default:
        return KEY_NONE;
    }
}

KeyCode key_enter()
{
    return KEY_ENTER;
}

bool is_modifier_down(KeyCode code)
{
    switch (code) {
    case KEY_SHIFT:
        // GetKeyState sets the high bit while a key is down, which makes the result negative; a
        // test for non-zero would also catch the toggle bit.
        return GetKeyState(VK_SHIFT) < 0;
    case KEY_CONTROL:
        return GetKeyState(VK_CONTROL) < 0;
    case KEY_ALT:
        return GetKeyState(VK_MENU) < 0;
    default:
        return false;
    }
}

DynamicLibrary& aygshell_library()
{
    // Loaded on first use rather than by a static initialiser, whose order among the program's
    // others is unknown: the system's modules may not be there yet.
    static DynamicLibrary library(L"aygshell.dll");
    return library;
}
