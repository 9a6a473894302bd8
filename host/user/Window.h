#pragma once
// A window as the window manager keeps it. Every field is guarded by the window manager's lock;
// window procedures are always called without it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace cehost::user {

struct WindowClass {
    std::wstring name;
    UINT style {};
    WNDPROC proc {};
    HINSTANCE instance {};
    HICON icon {};
    HCURSOR cursor {};
    HBRUSH background {};
};

struct WindowTimer {
    UINT_PTR id {};
    UINT elapse {};
    DWORD due {};
    TIMERPROC callback {};
};

struct Window {
    HWND handle {};
    DWORD thread {};
    std::shared_ptr<WindowClass> window_class;
    WNDPROC proc {};
    std::wstring text;
    DWORD style {};
    DWORD ex_style {};
    HWND parent {}; // the parent of a child window
    HWND owner {};  // the owner of a top-level window
    HWND companion_of {}; // the window a shell bar belongs to: it stays above it and goes with it
    RECT rect {};   // screen coordinates for a top-level window, parent client coordinates for a child
    LONG_PTR user_data {};
    LONG_PTR id {};
    HINSTANCE instance {};
    bool has_update { false };
    bool erase_pending { false };
    RECT update {}; // client coordinates, a bounding box
    std::vector<WindowTimer> timers;
    std::vector<HWND> children; // topmost first
    // The window's own pixels, 0x00RRGGBB, the size of its rectangle; the screen is composed from them.
    std::vector<uint32_t> pixels;
    int surface_width {};
    int surface_height {};
    bool destroying { false };
    // State of a host-made window kind (edit, menu bar, message box), owned by its procedure.
    std::shared_ptr<void> class_state;

    bool is_child() const { return (style & WS_CHILD) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
};

}
