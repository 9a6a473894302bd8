#pragma once
// Menus as the host keeps them. Guarded by the window manager's lock.
#include <windows.h>

#include <string>
#include <vector>

namespace cehost::user {

struct MenuEntry {
    UINT flags {};
    UINT_PTR id {};
    HMENU submenu {};
    std::wstring text;

    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool grayed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

struct MenuData {
    std::vector<MenuEntry> entries;
};

// Null for an unknown or destroyed menu.
MenuData* find_menu(HMENU menu);

// A menu's items with their submenus' items, as they are now; a submenu that contains itself is
// not followed again.
struct MenuTreeItem {
    MenuEntry entry;
    std::vector<MenuTreeItem> children;
};
std::vector<MenuTreeItem> menu_tree(HMENU menu);

// The label as drawn: '&' marks a mnemonic, "&&" is a literal '&'; the shortcut after a tab is apart.
std::wstring menu_label(const std::wstring& text);
std::wstring menu_shortcut(const std::wstring& text);

}
