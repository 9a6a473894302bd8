#pragma once

#include "gui/controls/ControlButtonImpl.h"
#include "gui/menus/MenuEntry.h"

#include <string>

class ControlCheckBox;

// A button that is an item of its form's soft-key menus while it is visible: its id is the item's
// action, its text the item's text, and choosing the item clicks the button.
class ControlButtonImplSoftKey : public ControlButtonImpl, public MenuEntry {
public:
    ControlButtonImplSoftKey(ControlButtonBase& button, const std::wstring& group, bool shown, bool focusable);
    ~ControlButtonImplSoftKey() override;

    void on_text_changed(const std::wstring& text) override;
    void on_visible_changed(bool visible) override;
    void on_enabled_changed(bool enabled) override;

    MenuItem describe() override;
    bool is_popup() override;
    std::wstring get_id() override;
    // After the menu controls of the form.
    int order() override;

    std::wstring group;
};

// The Smartphone's close button: an ungrouped soft-key item that closes the form.
class ControlButtonCloseSmartphone : public ControlButtonImplSoftKey {
public:
    explicit ControlButtonCloseSmartphone(ControlButtonBase& button);

    void on_click(const ClickInfo& info) override;
};

// A left soft-key item that is also one of the form's OK buttons, behind the shell's Done button.
class ControlButtonImplOKSoftKey : public ControlButtonImplSoftKey {
public:
    // A solid button is also shown and focusable on the form.
    ControlButtonImplOKSoftKey(ControlButtonBase& button, bool solid);
    ~ControlButtonImplOKSoftKey() override;
};

// A check box's soft-key item, whose check mark follows the box.
class ControlButtonImplCheckSoftKey : public ControlButtonImplSoftKey {
public:
    explicit ControlButtonImplCheckSoftKey(ControlCheckBox& box);

    void on_checked_changed(bool checked) override;
    MenuItem describe() override;

private:
    ControlCheckBox& box;
};
