#pragma once

#include "gui/menus/MenuManager.h"

#include <aygshell.h>

// The Smartphone's menu bar: the system's two soft keys, composed from the form's menu entries,
// and the Back key, which deletes in a native edit field, is offered to the form as Escape and
// Back, and leaves the program only when nobody took it. GUI thread only.
class MenuManagerImplSmartphone : public MenuManager {
public:
    MenuManagerImplSmartphone() = default;
    ~MenuManagerImplSmartphone() override;

    void on_command(Form& form, WPARAM id, LPARAM lparam) override;
    void on_init_menu_popup(Form& form, HMENU menu, LPARAM lparam) override;
    void on_hotkey(Form& form, WPARAM wparam, LPARAM lparam) override;
    void invalidate() override;
    void update(Form& form) override;
    void set_visible(Form& form, bool visible) override;

private:
    void build(Form& form);

    SHMENUBARINFO menu_bar_info {};
    bool dirty { false };
    // A Back press that nobody handled: its release navigates back.
    bool want_to_go_back { false };
};
