#include "gui/controls/ButtonKeywords.h"
#include "gui/controls/ControlButtonBase.h"
#include "gui/controls/ControlButtonImpl.h"
#include "gui/controls/ControlCheckBox.h"
#include "gui/runtime/DeviceFacts.h"

#include <new>

namespace {

ControlButtonImpl* plain(ControlButtonBase& button, bool shown, bool focusable)
{
    return new (std::nothrow) ControlButtonImpl(button, shown, focusable);
}

} // namespace

// The roles that need the form's title, close, OK and soft-key machinery have no behaviour here
// yet; such a button stays inert and out of sight until they do.
ControlButtonImpl* create_button_behaviour(ControlButtonBase& button)
{
    const bool smartphone = is_smartphone();
    switch (button.get_action()) {
    case BORDER_LEFT:
    case BORDER_RIGHT:
    case BORDER_BOTTOM:
    case BORDER_TOP:
    case CORNER_BOTTOM_LEFT:
    case CORNER_BOTTOM_RIGHT:
    case CORNER_TOP_LEFT:
    case CORNER_TOP_RIGHT:
        return plain(button, false, false);
    case BUTTON_MINIMIZE:
    case BUTTON_MAXIMIZE:
        return plain(button, !smartphone, !smartphone);
    case BUTTON_NO_MENU:
        return plain(button, true, true);
    case BUTTON_SIMPLE_OK:
        return smartphone ? plain(button, false, false) : nullptr;
    case BUTTON_CANCEL:
        return !smartphone && !has_soft_keys() ? plain(button, true, true) : nullptr;
    case CAPTION:
    case BUTTON_CLOSE:
    case BUTTON_SYSMENU:
    case BUTTON_OK:
    case BUTTON_YES:
        return nullptr;
    default:
        if (!smartphone)
            return plain(button, true, true);
        if (button.get_kind() == SKIN_CONTROL && button.get_focusable())
            return nullptr;
        return plain(button, true, false);
    }
}

ControlButtonImpl* create_check_soft_key(ControlCheckBox&) { return nullptr; }
