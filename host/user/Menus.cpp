/*
 * Keeps menus as plain data in one table and implements the Win32 menu functions on top of it;
 * nothing is drawn here. Each menu is a list of entries, and an entry refers to its submenu by
 * handle, so following it takes another table lookup. The Win32 functions hold the window
 * manager's lock while they look up and change a menu. The lookup and tree helpers take no lock
 * themselves, so their callers must hold it.
 */
#include "host/user/Menus.h"

#include "host/user/WindowManager.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

using namespace cehost::user;

namespace {

// Allocated once and never freed, so the table remains usable while static objects are destroyed
// at exit.
std::unordered_map<HMENU, std::unique_ptr<MenuData>>& menus()
{
    static auto* table = new std::unordered_map<HMENU, std::unique_ptr<MenuData>>;
    return *table;
}

HMENU make_menu()
{
    static uintptr_t counter = 0;
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // The counter only goes up, so handles start at 0x6D000001 and a destroyed menu's handle finds
    // nothing instead of a newer menu.
    auto handle = reinterpret_cast<HMENU>(0x6D000000 + ++counter);
    menus()[handle] = std::make_unique<MenuData>();
    return handle;
}

// Destroys the menu with its submenus; the caller holds the lock. The menu leaves the table before
// its entries are visited, so menus that contain each other end the recursion at the second visit.
void destroy_locked(HMENU menu)
{
    auto found = menus().find(menu);
    if (found == menus().end())
        return;
    std::unique_ptr<MenuData> data = std::move(found->second);
    menus().erase(found);
    for (auto& entry : data->entries)
        if (entry.submenu)
            destroy_locked(entry.submenu);
}

// The position of an item by position or by command; -1 when there is none.
int locate(MenuData& menu, UINT which, UINT flags)
{
    if (flags & MF_BYPOSITION)
        return which < menu.entries.size() ? int(which) : -1;
    // Searches this menu only, not its submenus. MF_BYCOMMAND is 0, so this is also the way taken
    // when no flag is given.
    for (size_t i = 0; i < menu.entries.size(); ++i)
        if (!menu.entries[i].submenu && !menu.entries[i].separator() && menu.entries[i].id == which)
            return int(i);
    return -1;
}

// The path holds the menus from the root down to the current one, which stops a menu that contains
// itself. Since each is popped again on the way out, a submenu shared by two branches still
// appears in both.
void collect_tree(HMENU menu, std::vector<HMENU>& path, std::vector<MenuTreeItem>& out)
{
    MenuData* data = find_menu(menu);
    if (!data || std::find(path.begin(), path.end(), menu) != path.end())
        return;
    path.push_back(menu);
    for (auto& entry : data->entries) {
        MenuTreeItem item { entry, {} };
        if (entry.submenu)
            collect_tree(entry.submenu, path, item.children);
        out.push_back(std::move(item));
    }
    path.pop_back();
}

// The id parameter is a submenu handle with MF_POPUP and a command otherwise; a separator keeps
// neither id nor text.
MenuEntry make_entry(UINT flags, UINT_PTR id, LPCWSTR text)
{
    MenuEntry entry;
    entry.flags = flags;
    if (flags & MF_POPUP)
        entry.submenu = reinterpret_cast<HMENU>(id);
    else if (!(flags & MF_SEPARATOR))
        entry.id = id;
    if (text && !(flags & MF_SEPARATOR))
        entry.text = text;
    return entry;
}

}

namespace cehost::user {

// The pointer holds until the menu is destroyed. Adding other menus does not move the data, as the
// table stores it behind a unique_ptr.
MenuData* find_menu(HMENU menu)
{
    auto found = menus().find(menu);
    return found == menus().end() ? nullptr : found->second.get();
}

// The result is a copy of the entries, so later changes to the menus do not affect it. An unknown
// handle gives an empty list.
std::vector<MenuTreeItem> menu_tree(HMENU menu)
{
    std::vector<MenuTreeItem> out;
    std::vector<HMENU> path;
    collect_tree(menu, path, out);
    return out;
}

// The text before the tab without its mnemonic marks: "&Open\tCtrl+O" gives "Open". A doubled "&&"
// leaves one "&", and a single one at the very end is kept.
std::wstring menu_label(const std::wstring& text)
{
    std::wstring label;
    for (size_t i = 0; i < text.size() && text[i] != L'\t'; ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] == L'\t')
                break;
        }
        label += text[i];
    }
    return label;
}

// What follows the first tab, so "&Open\tCtrl+O" gives "Ctrl+O"; empty when there is no tab.
std::wstring menu_shortcut(const std::wstring& text)
{
    size_t tab = text.find(L'\t');
    return tab == std::wstring::npos ? std::wstring() : text.substr(tab + 1);
}

}

HMENU CreatePopupMenu()
{
    return make_menu();
}

HMENU CreateMenu()
{
    return make_menu();
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    // A submenu has to exist before it can be attached.
    if (!menu || ((uFlags & MF_POPUP) && !find_menu(reinterpret_cast<HMENU>(uIDNewItem)))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    menu->entries.push_back(make_entry(uFlags, uIDNewItem, lpNewItem));
    return TRUE;
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    if (!menu || ((uFlags & MF_POPUP) && !find_menu(reinterpret_cast<HMENU>(uIDNewItem)))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    int at = locate(*menu, uPosition, uFlags);
    // When the position or command is not found, the item goes to the end: position 9 in a menu of
    // three appends a fourth.
    auto pos = at < 0 ? menu->entries.end() : menu->entries.begin() + at;
    // MF_BYPOSITION only says how uPosition is read, so it is not stored with the item.
    menu->entries.insert(pos, make_entry(uFlags & ~MF_BYPOSITION, uIDNewItem, lpNewItem));
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    int at = menu ? locate(*menu, uPosition, uFlags) : -1;
    if (at < 0)
        return FALSE;
    // Read before the erase, which destroys the entry holding it.
    HMENU submenu = menu->entries[at].submenu;
    menu->entries.erase(menu->entries.begin() + at);
    // Deleting, unlike removing, takes the submenu with it.
    if (submenu)
        destroy_locked(submenu);
    return TRUE;
}

// A submenu stays in the table under its handle, so it can be attached again or destroyed
// separately.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    int at = menu ? locate(*menu, uPosition, uFlags) : -1;
    if (at < 0)
        return FALSE;
    menu->entries.erase(menu->entries.begin() + at);
    return TRUE;
}

BOOL DestroyMenu(HMENU hMenu)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    if (!find_menu(hMenu))
        return FALSE;
    destroy_locked(hMenu);
    return TRUE;
}

// An empty menu gives 0 and an unknown handle -1.
int GetMenuItemCount(HMENU hMenu)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    return menu ? int(menu->entries.size()) : -1;
}

// uCheck carries both the way to find the item and its new state. Returns the earlier MF_CHECKED
// bit, or DWORD(-1) when there is no such item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    int at = menu ? locate(*menu, uIDCheckItem, uCheck) : -1;
    if (at < 0)
        return DWORD(-1);
    UINT& flags = menu->entries[at].flags;
    DWORD old = flags & MF_CHECKED;
    flags = (flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    int at = menu ? locate(*menu, uIDEnableItem, uEnable) : -1;
    if (at < 0)
        return -1;
    UINT& flags = menu->entries[at].flags;
    BOOL old = BOOL(flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together. MF_ENABLED is 0, so enabling a grayed item clears them and
    // returns MF_GRAYED as the old state.
    flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Null for a position out of range and also for an item that has no submenu.
HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* menu = find_menu(hMenu);
    if (!menu || nPos < 0 || size_t(nPos) >= menu->entries.size())
        return nullptr;
    return menu->entries[nPos].submenu;
}
