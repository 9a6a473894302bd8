// Windows: creation, destruction, procedures, styles and geometry.
#include "host/user/WindowManager.h"
#include "host/user/WindowProcedures.h"

using namespace host::user;

namespace host::user {

LRESULT call_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    WNDPROC proc = nullptr;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        if (Window* window = manager.find(hwnd))
            proc = window->proc;
    }
    return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

}
