#pragma once

#include <string>

class MenuItem;

// What one contributor (a menu control, a soft-key button) adds to its form's menus. It is in the
// form's MenuEntryList while the contributor is visible, and describes itself afresh at every
// rebuild of the menu bar.
class MenuEntry {
public:
    virtual ~MenuEntry() = default;
    // The item the entry contributes now, with the contributor as its handler.
    virtual MenuItem describe() = 0;
    // The item's children are filled by its handler's on_menu_popup just before a menu shows.
    virtual bool is_popup() = 0;
    // The group, which places the entry on a soft key: "#smartphone_ok#" the left key,
    // "#smartphone_menu#" and "#smartphone_tab#" the right one after the other entries.
    virtual std::wstring get_id() = 0;
    virtual int order() = 0;
};
