#pragma once
// Messages the host uses between its own parts. They travel in the queues like any other but are
// never seen by the program: the retrieval functions act on them and go on.
#include <windows.h>

namespace cehost::user {

// A thread message: wParam names a shell action taken for a hardware key.
constexpr UINT WM_HOST_SHELL_ACTION = 0x7F00;
constexpr WPARAM shell_action_navigate_back = 1;

// To a menu bar: press the button at index wParam, as a tap or a hardware soft key does.
constexpr UINT WM_HOST_PRESS_BUTTON = 0x7F01;
// To an edit window: the Back key's deletion.
constexpr UINT WM_HOST_EDIT_BACK = 0x7F02;
// To a window of this process from another: make it the foreground window.
constexpr UINT WM_HOST_FOREGROUND = 0x7F03;
// From another process: it is in front now, so this one is not.
constexpr UINT WM_HOST_DEACTIVATE = 0x7F04;

inline bool is_host_message(UINT message) { return message >= 0x7F00 && message <= 0x7F0F; }

}
