/*
 * Supplies do-nothing operations for a control that edits by itself and chooses the object each
 * control gets: the window-backed one on a smartphone, this base otherwise. The false from
 * set_focus tells the caller that no window took the keyboard.
 */
#include "gui/controls/ControlEditNative.h"

#include "gui/controls/ControlEditNativeImpl.h"
#include "gui/runtime/DeviceFacts.h"

#include <new>

ControlEditNative::~ControlEditNative() = default;
void ControlEditNative::set_input_mode(const std::wstring&) { }
void ControlEditNative::set_text(const std::wstring&) { }
bool ControlEditNative::set_focus() { return false; }
void ControlEditNative::set_selection(int, int) { }
void ControlEditNative::set_readonly(bool) { }
void ControlEditNative::show(bool) { }
void ControlEditNative::focus_and_select() { }
void ControlEditNative::focus_form() { }
void ControlEditNative::set_position(Point, Point) { }

ControlEditNative* create_edit_native(ControlEdit& control)
{
    if (is_smartphone())
        return new (std::nothrow) ControlEditNativeImpl(control);
    return new (std::nothrow) ControlEditNative;
}
