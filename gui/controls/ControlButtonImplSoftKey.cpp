/*
 * Keeps a button in its form's menu_entries while the button is visible, and answers for the item
 * it stands for. Changes of text, enabled or checked state just invalidate that list; describe()
 * reads the current values from the button, so there is no copy to keep in step. The derived roles
 * add a posted close, an OK registration that lasts as long as the behaviour, and a check mark.
 */
#include "gui/controls/ControlButtonImplSoftKey.h"

#include "base/Log.h"
#include "gui/controls/ControlButtonBase.h"
#include "gui/controls/ControlCheckBox.h"
#include "gui/forms/Form.h"
#include "gui/forms/FormImpl.h"
#include "gui/menus/MenuItem.h"

namespace {

constexpr int after_menu_controls = 1000000;

}

ControlButtonImplSoftKey::ControlButtonImplSoftKey(ControlButtonBase& button, const std::wstring& group, bool shown,
    bool focusable)
    : ControlButtonImpl(button, shown, focusable)
    , group(group)
{
    // A hidden button joins later, through on_visible_changed.
    if (owner.is_visible())
        owner.form()->menu_entries.add(this);
}

ControlButtonImplSoftKey::~ControlButtonImplSoftKey()
{
    // Relies on visibility changes having been reported through on_visible_changed: a button
    // hidden without that call could leave a pointer to a destroyed entry in the list.
    if (owner.is_visible())
        owner.form()->menu_entries.remove(this);
}

void ControlButtonImplSoftKey::on_text_changed(const std::wstring&)
{
    owner.form()->menu_entries.invalidate();
}

void ControlButtonImplSoftKey::on_visible_changed(bool visible)
{
    if (visible)
        owner.form()->menu_entries.add(this);
    else
        owner.form()->menu_entries.remove(this);
}

void ControlButtonImplSoftKey::on_enabled_changed(bool)
{
    owner.form()->menu_entries.invalidate();
}

MenuItem ControlButtonImplSoftKey::describe()
{
    MenuItem item(owner.get_id(), owner.get_text());
    item.enabled = owner.is_enabled();
    item.handler = &owner;
    return item;
}

bool ControlButtonImplSoftKey::is_popup()
{
    return false;
}

std::wstring ControlButtonImplSoftKey::get_id()
{
    return group;
}

int ControlButtonImplSoftKey::order()
{
    // A button with z-order 5 answers 1000005, so buttons keep their z-order among themselves.
    return owner.get_z_order() + after_menu_controls;
}

ControlButtonCloseSmartphone::ControlButtonCloseSmartphone(ControlButtonBase& button)
    : ControlButtonImplSoftKey(button, L"", false, false)
{
}

void ControlButtonCloseSmartphone::on_click(const ClickInfo&)
{
    get_log() << L"ControlButtonCloseSmartphone WM_CLOSE sent\n";
    PostMessageW(owner.form()->get_window(), WM_CLOSE, 0, 0);
}

ControlButtonImplOKSoftKey::ControlButtonImplOKSoftKey(ControlButtonBase& button, bool solid)
    : ControlButtonImplSoftKey(button, L"#smartphone_ok#", solid, solid)
{
    owner.form()->get_impl().register_button_ok(owner);
}

ControlButtonImplOKSoftKey::~ControlButtonImplOKSoftKey()
{
    // Runs before the base destructor takes the item out of the menu.
    owner.form()->get_impl().unregister_button_ok(owner);
}

ControlButtonImplCheckSoftKey::ControlButtonImplCheckSoftKey(ControlCheckBox& box)
    : ControlButtonImplSoftKey(box, L"", false, false)
    , box(box)
{
}

void ControlButtonImplCheckSoftKey::on_checked_changed(bool)
{
    owner.form()->menu_entries.invalidate();
}

MenuItem ControlButtonImplCheckSoftKey::describe()
{
    MenuItem item = ControlButtonImplSoftKey::describe();
    // The base description knows nothing of checking, so the mark is added to it here.
    item.checked = box.is_checked();
    return item;
}
