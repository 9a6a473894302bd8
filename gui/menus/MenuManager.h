#pragma once

#include <windows.h>

class Form;

// The menu bar of one form window, kept in step with the menu entries of the form. The window
// hands it its menu messages, asks it to rebuild after every message while the form has a main
// menu, and on a Pocket PC shows or hides it as the window is activated. GUI thread only.
class MenuManager {
public:
    virtual ~MenuManager() = default;
    // Every WM_COMMAND of the form window, after the window clicked an OK button for IDOK.
    virtual void on_command(Form& form, WPARAM id, LPARAM lparam) = 0;
    virtual void on_init_menu_popup(Form& form, HMENU menu, LPARAM lparam) = 0;
    virtual void on_hotkey(Form& form, WPARAM wparam, LPARAM lparam) = 0;
    // The menus must be rebuilt; the rebuild waits for the next update.
    virtual void invalidate() = 0;
    // Rebuilds now when invalidated.
    virtual void update(Form& form) = 0;
    virtual void set_visible(Form& form, bool visible) = 0;
};

// The menu bar of the device kind: the Smartphone's two soft keys, or the Pocket PC's bar with soft
// keys when the system has them.
MenuManager* create_menu_manager();
