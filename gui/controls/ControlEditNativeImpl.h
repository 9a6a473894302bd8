#pragma once

#include "gui/controls/ControlEditNative.h"
#include "gui/runtime/WindowHook.h"

// A Smartphone's native edit: the system's "edit" window laid over the skinned control, which
// mirrors the control's text, selection, read-only state, visibility and rectangle into it and
// copies the user's typing back. As a hook on its own window (the edit watch) it passes the keys on
// to the form and follows the keyboard focus; a second hook on the form window (the parent watch)
// hears the window's change notifications. Both only observe. GUI thread only.
class ControlEditNativeImpl : public ControlEditNative, public WindowHook {
public:
    // Creates the window hidden, at (0, 0) with size 100 x 30, until the control places and shows it.
    explicit ControlEditNativeImpl(ControlEdit& control);
    // Destroys the window; both hooks detach.
    ~ControlEditNativeImpl() override;

    void set_input_mode(const std::wstring& mode) override;
    void set_text(const std::wstring& text) override;
    bool set_focus() override;
    void set_selection(int anchor, int caret) override;
    void set_readonly(bool readonly) override;
    void show(bool visible) override;
    void focus_and_select() override;
    void focus_form() override;
    void set_position(Point position, Point size) override;

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

private:
    class ParentWatch : public WindowHook {
    public:
        explicit ParentWatch(ControlEditNativeImpl& edit) : edit(edit) { }
        LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

    private:
        ControlEditNativeImpl& edit;
    };

    HWND form_window() const;
    bool belongs_to_form(HWND window) const;
    void on_set_focus(HWND previous);
    void on_kill_focus(HWND next);
    void copy_text();

    ControlEdit* control;
    ParentWatch parent_watch { *this };
};

// Per digit key, the letters a keypad offers under it. Nothing reads it.
extern const wchar_t* const keypad_letters[10];
