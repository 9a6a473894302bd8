#include "gui/controls/AutoControl.h"

#include "gui/controls/Container.h"
#include "gui/controls/Control.h"

Control* create_auto_control(const std::wstring& kind_text, Container* owner, const std::wstring& name, ControlKind kind)
{
    // The skin kinds join here as their controls are built; any other kind makes nothing.
    (void)kind_text;
    (void)owner;
    (void)name;
    (void)kind;
    return nullptr;
}
