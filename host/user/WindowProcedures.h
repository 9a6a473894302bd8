#pragma once
// Calls into window procedures, always made without the window manager's lock.
#include <windows.h>

namespace cehost::user {

// The window's current GWL_WNDPROC; 0 for a stale handle.
LRESULT call_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// A window of another process of the device: only WM_COPYDATA crosses, through the session channel.
LRESULT send_to_other_process(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}
