#include "gui/controls/AutoControl.h"

#include "gui/controls/Container.h"
#include "gui/controls/Control.h"

Control* create_auto_control(const std::wstring&, Container*, const std::wstring&, ControlKind)
{
    // The skin kinds join here as their controls are built; a kind not listed makes nothing.
    return nullptr;
}
