#include "gui/controls/ButtonKeywords.h"
#include "gui/controls/ControlButtonBase.h"
#include "gui/controls/ControlButtonImpl.h"
#include "gui/controls/ControlButtonImplPocket.h"
#include "gui/controls/ControlButtonImplSoftKey.h"
#include "gui/controls/ControlCheckBox.h"
#include "gui/runtime/DeviceFacts.h"

#include <new>

namespace {

const wchar_t* const ok_group = L"#smartphone_ok#";
const wchar_t* const menu_group = L"#smartphone_menu#";

ControlButtonImpl* plain(ControlButtonBase& button, bool shown, bool focusable)
{
    return new (std::nothrow) ControlButtonImpl(button, shown, focusable);
}

ControlButtonImpl* soft_key(ControlButtonBase& button, const wchar_t* group, bool shown = false, bool focusable = false)
{
    return new (std::nothrow) ControlButtonImplSoftKey(button, group, shown, focusable);
}

// OK and YES: the left soft key on a Smartphone; the title bar's OK on a Pocket PC, and the left
// soft key too where it has soft keys. A solid one stays on the form as well.
ControlButtonImpl* ok_button(ControlButtonBase& button, bool solid)
{
    if (is_smartphone())
        return soft_key(button, ok_group);
    if (has_soft_keys())
        return new (std::nothrow) ControlButtonImplOKSoftKey(button, solid);
    return new (std::nothrow) ControlButtonImplOKPocket(button, solid);
}

// A Smartphone has no stylus: a focusable skin button without a role becomes a right soft-key
// item, and only BUTTON_NO_MENU keeps a button focusable on the form.
ControlButtonImpl* button_without_role(ControlButtonBase& button)
{
    if (!is_smartphone())
        return plain(button, true, true);
    if (button.get_kind() == SKIN_CONTROL && button.get_focusable())
        return soft_key(button, L"");
    return plain(button, true, false);
}

}

ControlButtonImpl* create_button_behaviour(ControlButtonBase& button)
{
    const bool smartphone = is_smartphone();
    switch (button.get_action()) {
    case CAPTION:
        if (smartphone)
            return new (std::nothrow) ControlButtonImplCaptionSmartphone(button);
        return new (std::nothrow) ControlButtonImplCaptionPocket(button);
    case BORDER_LEFT:
    case BORDER_RIGHT:
    case BORDER_BOTTOM:
    case BORDER_TOP:
    case CORNER_BOTTOM_LEFT:
    case CORNER_BOTTOM_RIGHT:
    case CORNER_TOP_LEFT:
    case CORNER_TOP_RIGHT:
        return plain(button, false, false);
    case BUTTON_CLOSE:
        if (smartphone)
            return new (std::nothrow) ControlButtonCloseSmartphone(button);
        return new (std::nothrow) ControlButtonImplClosePocket(button);
    case BUTTON_MINIMIZE:
    case BUTTON_MAXIMIZE:
        return plain(button, !smartphone, !smartphone);
    case BUTTON_SYSMENU:
        return nullptr;
    case BUTTON_OK:
        return ok_button(button, false);
    case BUTTON_CANCEL:
        if (smartphone)
            return soft_key(button, menu_group);
        if (has_soft_keys())
            return soft_key(button, menu_group, true, true);
        return plain(button, true, true);
    case BUTTON_YES:
        return ok_button(button, true);
    case BUTTON_NO_MENU:
        return plain(button, true, true);
    case BUTTON_SIMPLE_OK:
        if (smartphone)
            return plain(button, false, false);
        return new (std::nothrow) ControlButtonImplOKPocket(button, false);
    default:
        return button_without_role(button);
    }
}

ControlButtonImpl* create_check_soft_key(ControlCheckBox& box)
{
    return new (std::nothrow) ControlButtonImplCheckSoftKey(box);
}
