/*
 * Keeps the skin button's behaviour in step with its settings: the base stores its new values
 * first, then the old behaviour is dropped and another created from them.
 */
#include "gui/controls/ControlButton.h"

ControlButton::ControlButton(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlButtonBase(owner, id, kind)
{
    renew_behaviour();
}

void ControlButton::set_focusable(bool value)
{
    Control::set_focusable(value);
    renew_behaviour();
}

void ControlButton::reload()
{
    ControlButtonBase::reload();
    renew_behaviour();
}

void ControlButton::renew_behaviour()
{
    drop_behaviour();
    set_behaviour(create_button_behaviour(*this));
}
