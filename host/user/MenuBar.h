#pragma once
// The shell's menu bar ("menu_worker"): a toolbar at the bottom of the screen that belongs to one
// top-level window. On a Smartphone its two buttons are the soft keys.
#include <windows.h>

#include <string>
#include <vector>

namespace cehost::user {

struct ToolbarButton {
    int image { -2 };
    int command {};
    BYTE state {};
    BYTE style {};
    DWORD_PTR data {};
    std::wstring text;
};

struct MenuBarState {
    HWND form {};
    std::vector<ToolbarButton> buttons;
    // SHCMBM_OVERRIDEKEY for the Back key: the SHMBOF_ flags in force.
    WORD back_flags {};
    int pressed { -1 };
    std::vector<std::pair<HBITMAP, int>> image_strips; // bitmap and its image count
    int image_size {};
};

// Creates the bar for a window with the buttons of a known menu-bar description; null when the
// description is unknown.
HWND create_menu_bar(HWND form, HINSTANCE instance, UINT resource_id);

// The following are called with the window manager's lock held.
HWND menu_bar_of(HWND form);
HWND menu_bar_owner(HWND bar);
MenuBarState* menu_bar_state(HWND bar);
// The index among the bar's buttons of soft key 0 (left) or 1 (right), -1 when there is none.
int soft_key_button(const MenuBarState& bar, int key);

}
