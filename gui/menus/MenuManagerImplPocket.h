#pragma once

#include "gui/menus/MenuManager.h"
#include "gui/menus/PopupMenu.h"

#include <aygshell.h>

#include <vector>

class MenuItem;

// The Pocket PC's menu bar: a shell menu bar whose toolbar buttons are rebuilt from the form's menu
// entries, as two soft keys on systems that have them, else as one button per entry. Buttons take
// the command ids from 100 up, the items of an open drop-down those that follow. GUI thread only.
class MenuManagerImplPocket : public MenuManager {
public:
    explicit MenuManagerImplPocket(bool soft_keys);
    ~MenuManagerImplPocket() override;

    void on_command(Form& form, WPARAM id, LPARAM lparam) override;
    void on_init_menu_popup(Form& form, HMENU menu, LPARAM lparam) override;
    void on_hotkey(Form& form, WPARAM wparam, LPARAM lparam) override;
    void invalidate() override;
    void update(Form& form) override;
    void set_visible(Form& form, bool visible) override;

private:
    void build(Form& form);
    void load_images();
    void reset_buttons();
    void add_button(const MenuItem& item, bool popup, bool suppress_separator, int& position);
    void forget_drop_down(HMENU menu);

    SHMENUBARINFO menu_bar_info {};
    CommandNames command_names;
    CommandHandlers command_handlers;
    // Ids below it belong to buttons.
    int button_command_count { 0 };
    int first_image { -1 };
    int image_count { 0 };
    bool soft_keys;
    bool dirty { false };
    // The drop-down menus of the buttons now on the bar, which this bar made.
    std::vector<HMENU> drop_downs;
    // The drop-down opened last, which may still be open; a rebuild keeps it until another opens.
    HMENU last_opened { nullptr };
    // A deleted button's drop-down kept because it may still be open.
    HMENU orphan { nullptr };
};
