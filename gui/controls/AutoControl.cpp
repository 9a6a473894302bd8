/*
 * Turns a skin's kind text into a new control by exact, case-sensitive comparison. Null also means
 * that the allocation failed, so a caller must test the result.
 */
#include "gui/controls/AutoControl.h"

#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlFrame.h"
#include "gui/controls/ControlPanel.h"
#include "gui/controls/ControlPicture.h"

#include <new>

Control* create_auto_control(const std::wstring& kind_text, Container* owner, const std::wstring& name, ControlKind kind)
{
    if (kind_text == L"Auto.Button")
        return new (std::nothrow) ControlButton(owner, name, kind);
    if (kind_text == L"Auto.Frame")
        return new (std::nothrow) ControlFrame(owner, name, kind);
    if (kind_text == L"Auto.Picture")
        return new (std::nothrow) ControlPicture(owner, name, kind);
    // A panel also takes the owner's Properties, so owner must not be null here.
    if (kind_text == L"Auto.Panel")
        return new (std::nothrow) ControlPanel(owner, name, kind, owner->get_properties());
    return nullptr;
}
