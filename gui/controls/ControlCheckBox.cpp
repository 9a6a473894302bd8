#include "gui/controls/ControlCheckBox.h"

#include "gui/controls/ButtonKeywords.h"
#include "gui/runtime/DeviceFacts.h"

#include <new>

ControlCheckBox::ControlCheckBox(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlButtonBase(owner, id, kind)
{
    read_check_properties();
    renew_behaviour();
}

ControlCheckBox::~ControlCheckBox()
{
    // The soft-key item of a box carries its checked state: it goes while the box is whole.
    drop_behaviour();
}

void ControlCheckBox::read_check_properties()
{
    checked = property_int(L"Checked", checked) != 0;
    checked_appearances = ButtonAppearances(*this, L"Checked");
    unchecked_text = text;
    checked_text = property_string(L"CheckedText", L"");
    if (checked_text.empty())
        checked_text = unchecked_text;
}

void ControlCheckBox::renew_behaviour()
{
    drop_behaviour();
    if (is_smartphone() && get_action() != BUTTON_NO_MENU) {
        if (get_kind() == SKIN_CONTROL && get_focusable())
            set_behaviour(create_check_soft_key(*this));
        else
            set_behaviour(new (std::nothrow) ControlButtonImpl(*this, true, false));
        return;
    }
    set_behaviour(new (std::nothrow) ControlButtonImpl(*this, true, true));
}

void ControlCheckBox::reload()
{
    Control::reload();
    // While checked the displayed text is the checked one; reading "Text" over it would lose the
    // unchecked label of a skin without "Text" (one set by code), so the re-read starts from it.
    text = unchecked_text;
    read_button_properties();
    read_check_properties();
    ControlButtonBase::set_text(checked ? checked_text : unchecked_text);
    renew_behaviour();
}

void ControlCheckBox::set_text(const std::wstring& value)
{
    unchecked_text = value;
    checked_text = value;
    ControlButtonBase::set_text(value);
}

void ControlCheckBox::click(const ClickInfo& info)
{
    set_checked(!checked);
    ControlButtonBase::click(info);
}

const ButtonAppearances& ControlCheckBox::appearances() const
{
    return checked ? checked_appearances : ControlButtonBase::appearances();
}

void ControlCheckBox::set_checked(bool value)
{
    if (value == checked)
        return;
    checked = value;
    behaviour().on_checked_changed(value);
    if (unchecked_text != checked_text)
        ControlButtonBase::set_text(checked ? checked_text : unchecked_text);
    invalidate();
    notify_checked();
}

void ControlCheckBox::notify_checked() { on_selection_changed(this); }

void ControlCheckBox::set_state_text(const std::wstring& value, bool for_checked)
{
    (for_checked ? checked_text : unchecked_text) = value;
    ControlButtonBase::set_text(checked ? checked_text : unchecked_text);
}
