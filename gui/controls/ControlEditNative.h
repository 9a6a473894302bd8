#pragma once

#include "gui/graphics/Point.h"

#include <string>

class ControlEdit;

// What an edit control hands to the platform's own text entry. This base object is the Pocket PC's:
// every operation does nothing, and the skinned control draws, types and blinks by itself. A
// Smartphone's keypad modes and Back key belong to the system's edit window, which
// ControlEditNativeImpl lays over the control. GUI thread only.
class ControlEditNative {
public:
    ControlEditNative() = default;
    ControlEditNative(const ControlEditNative&) = delete;
    ControlEditNative& operator=(const ControlEditNative&) = delete;

    virtual ~ControlEditNative();
    virtual void set_input_mode(const std::wstring& mode);
    virtual void set_text(const std::wstring& text);
    // True when a native window took the keyboard focus.
    virtual bool set_focus();
    virtual void set_selection(int anchor, int caret);
    virtual void set_readonly(bool readonly);
    virtual void show(bool visible);
    virtual void focus_and_select();
    virtual void focus_form();
    virtual void set_position(Point position, Point size);

    // True when the skinned control draws its text and takes keys, characters and the caret itself.
    bool skinned_input { true };
};

// The device kind's native edit for the control, owned by it; null only when memory ran out.
ControlEditNative* create_edit_native(ControlEdit& control);
