#pragma once

#include "gui/controls/Control.h"
#include "gui/menus/MenuEntry.h"

#include <string>

// An invisible control that contributes one item, its own id as the action, to its form's menus
// while it is visible; a chosen item reaches its on_command and climbs to the form's logic. Its
// text is the language text keyed by its id, the constructor's text being the default. The
// entry's group is the given group, or the control's id when that is empty.
class ControlMenuItem : public Control, public MenuEntry {
public:
    ControlMenuItem(Form& form, const std::wstring& id, const std::wstring& text, int order, const std::wstring& group);
    ~ControlMenuItem() override;

    void translate_text();
    const std::wstring& get_text() const { return text; }
    const std::wstring& get_group() const { return group; }

    void on_visible_changed(bool visible) override;
    void on_enabled_changed(bool enabled) override;
    void reload() override;

protected:
    bool is_popup() override;

private:
    // The entry is reached through MenuEntry only, so that get_id on the control stays its id.
    MenuItem describe() override;
    std::wstring get_id() override;
    int order() override;

    Form& owner_form;
    std::wstring text;
    std::wstring group;
};

// A menu control whose item's children are filled by its listeners' on_menu_popup just before the
// menu shows.
class ControlMenuItemPopup : public ControlMenuItem {
public:
    using ControlMenuItem::ControlMenuItem;

protected:
    bool is_popup() override;
};
