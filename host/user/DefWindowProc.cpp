// What a window does with a message its procedure passes on.
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"

#include <algorithm>

using namespace cehost::user;

namespace {

// Null text is stored as an empty string.
void set_text(HWND hwnd, LPCWSTR text)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    if (Window* window = manager.find(hwnd))
        window->text = text ? text : L"";
    // The shell's bars show the title of the window in front.
    screen_changed();
}

std::wstring text_of(HWND hwnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hwnd);
    return window ? window->text : std::wstring();
}

HBRUSH class_brush(HWND hwnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hwnd);
    return window ? window->window_class->background : nullptr;
}

}

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The title given at creation is stored here, so it depends on the window's procedure
        // passing WM_NCCREATE on.
        set_text(hWnd, create ? create->lpszName : nullptr);
        return TRUE;
    }
    case WM_ACTIVATE:
        // activate() has made the window active before this message, so SetFocus does not activate
        // it a second time. A procedure that wants the focus on a child handles WM_ACTIVATE
        // itself.
        if (LOWORD(wParam) != WA_INACTIVE)
            SetFocus(hWnd);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_PAINT: {
        // Nothing is drawn, but the pair is still needed: it is what marks the window as painted.
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = class_brush(hWnd);
        // 0 reports that the background was not erased, which is right for a class without a
        // brush.
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hWnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_SETTEXT:
        set_text(hWnd, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        std::wstring text = text_of(hWnd);
        // wParam counts the terminating zero. With room for 4, "Hello" is copied as "Hel" plus the
        // zero, and 3 is returned. The test for 0 above keeps the subtraction from wrapping.
        size_t n = std::min(text.size(), size_t(wParam) - 1);
        std::copy_n(text.data(), n, buffer);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(text_of(hWnd).size());
    default:
        return 0;
    }
}
