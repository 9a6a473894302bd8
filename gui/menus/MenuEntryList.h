#pragma once

#include <string>
#include <vector>

class Form;
class MenuEntry;
class MenuItem;

// The menu entries of one form's controls, kept in ascending order, the earlier registration first
// among equals. Every change marks the form's menus for a rebuild after the current window
// message. Entries are borrowed. GUI thread only.
class MenuEntryList {
public:
    explicit MenuEntryList(Form& form);
    MenuEntryList(const MenuEntryList&) = delete;
    MenuEntryList& operator=(const MenuEntryList&) = delete;

    void add(MenuEntry* entry);
    // Removes every occurrence.
    void remove(MenuEntry* entry);
    // The form's menu bar is rebuilt after the current message; nothing while it has no main menu.
    void invalidate();

    const std::vector<MenuEntry*>& get_entries() const { return entries; }

    // Lets the entry whose item has the same action fill the item's children, and makes that entry
    // the handler of every item below that has none.
    void fill_popup(MenuItem& item);

    // Compose the two soft keys into an empty root: the "#smartphone_ok#" entries make the left key;
    // the other entries (as submenus), then "#smartphone_menu#", then "#smartphone_tab#" between
    // separators make the right. A key of one item becomes that item; a key of several is titled
    // "menuSoftButtonOk" ("Action") or "menuSoftButtonMenu" ("Menu") unless a popup entry titled it.
    void build_left_soft_key(MenuItem& root);
    void build_right_soft_key(MenuItem& root);

private:
    void finish(MenuItem& root, const std::wstring& key, const std::wstring& default_text);

    Form& form;
    std::vector<MenuEntry*> entries;
};

// Adds what one entry contributes to the root: its item; or, for a popup entry, its filled item as a
// submenu, or (not as_submenu) the filled item's children, the root taking the item's text when it
// has none. Items of a popup without a handler take the popup entry's.
void append_entry(MenuEntry& entry, MenuItem& root, bool as_submenu);
