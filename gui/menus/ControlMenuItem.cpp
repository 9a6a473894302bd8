/*
 * Keeps an invisible control registered in its form's entry list while it is visible, and marks
 * the menus for a rebuild when its enabled state or text changes. The list then calls back through
 * describe, is_popup, get_id and order.
 */
#include "gui/menus/ControlMenuItem.h"

#include "gui/forms/Form.h"
#include "gui/menus/MenuItem.h"

ControlMenuItem::ControlMenuItem(Form& form, const std::wstring& id, const std::wstring& text, int order,
    const std::wstring& group)
    : Control(&form, id, PLAIN_CONTROL)
    , owner_form(form)
    , text(text)
    , group(group)
{
    // Must precede the add below, which sorts by this order.
    set_z_order(order);
    set_focusable(false);
    translate_text();
    if (is_visible())
        owner_form.menu_entries.add(this);
}

ControlMenuItem::~ControlMenuItem()
{
    // Removing an entry that is already hidden, and so not listed, only marks the menus again.
    owner_form.menu_entries.remove(this);
}

void ControlMenuItem::translate_text()
{
    // The current text serves as the default, so after a reload that is the previous translation.
    if (!text.empty())
        text = translate(Control::get_id(), text);
}

void ControlMenuItem::on_visible_changed(bool visible)
{
    if (visible)
        owner_form.menu_entries.add(this);
    else
        owner_form.menu_entries.remove(this);
}

void ControlMenuItem::on_enabled_changed(bool)
{
    owner_form.menu_entries.invalidate();
}

void ControlMenuItem::reload()
{
    translate_text();
    owner_form.menu_entries.invalidate();
}

MenuItem ControlMenuItem::describe()
{
    // Qualified, because the unqualified get_id returns the group when there is one.
    MenuItem item(Control::get_id(), text);
    item.enabled = is_enabled();
    item.handler = this;
    return item;
}

bool ControlMenuItem::is_popup()
{
    return false;
}

std::wstring ControlMenuItem::get_id()
{
    return group.empty() ? Control::get_id() : group;
}

int ControlMenuItem::order()
{
    return get_z_order();
}

bool ControlMenuItemPopup::is_popup()
{
    return true;
}
