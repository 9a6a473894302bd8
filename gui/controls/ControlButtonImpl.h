#pragma once

#include "gui/controls/Forward.h"

#include <string>

class ControlButtonBase;
class ControlCheckBox;

// What a button's role means on this device (a caption, a close or OK button, a soft-key item...):
// the button tells its behaviour of every change and consults it before painting, hit testing and
// taking the focus. This base is also the plain behaviour, whose hooks do nothing.
class ControlButtonImpl {
public:
    ControlButtonImpl(ControlButtonBase& owner, bool shown, bool focusable)
        : owner(owner)
        , shown(shown)
        , focusable(focusable)
    {
    }
    ControlButtonImpl(const ControlButtonImpl&) = delete;
    ControlButtonImpl& operator=(const ControlButtonImpl&) = delete;

    virtual ~ControlButtonImpl();
    virtual void on_text_changed(const std::wstring& text);
    virtual void on_visible_changed(bool visible);
    virtual void on_enabled_changed(bool enabled);
    // Only check boxes call it.
    virtual void on_checked_changed(bool checked);
    virtual void on_click(const ClickInfo& info);
    virtual void on_press(const Point& where, bool double_tap);
    virtual void on_move(const Point& where);
    virtual void on_release(const Point& where, bool double_tap);
    virtual void reserved();

    ControlButtonBase& owner;
    // False: the button is neither painted nor hit.
    bool shown;
    // False: the button never takes the focus.
    bool focusable;
};

// The behaviour a ControlButton's action asks for on this device, owned by the caller; null when
// there is none (BUTTON_SYSMENU) or no memory.
ControlButtonImpl* create_button_behaviour(ControlButtonBase& button);
// The checkable soft-key menu entry of a check box on a Smartphone, owned by the caller; null when
// there is no memory.
ControlButtonImpl* create_check_soft_key(ControlCheckBox& box);
