#pragma once
// What the device's shell was asked and shows: the Done button and full-screen state of each
// window, the input-panel requests and the Back navigations. Guarded by the window manager's lock.
#include <windows.h>

#include <map>
#include <vector>

namespace cehost::user {

struct ShellState {
    static ShellState& instance();

    bool done_button_shown(HWND hwnd) const;
    // The SHFS_ flags last asked for a window; 0 when none.
    DWORD full_screen_flags(HWND hwnd) const;
    bool taskbar_hidden_for(HWND hwnd) const;

    std::map<HWND, bool> done_buttons;
    std::map<HWND, DWORD> full_screen;
    std::vector<std::pair<HWND, DWORD>> sip_preferences;
    int navigate_back_count {};
    // So many of the next SHCreateMenuBar calls fail, as on a device short of memory.
    int menu_bars_to_refuse {};
};

// The shell tells every top-level window of the process about a change (input panel, screen):
// the message arrives as sent from another process, at the receiver's next retrieval.
void shell_broadcast(UINT message, WPARAM wparam, LPARAM lparam);

}
