#pragma once

#include <windows.h>

// A subscriber to the messages of one native window. Several hooks may watch the same window: each
// message is offered to them newest first, then to the procedure the window had before the first
// hook came. GUI thread only.
class WindowHook {
public:
    WindowHook() = default;
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;

    // Subscribes to hwnd; the first hook of a window subclasses it. A hook attached twice is called
    // twice.
    void attach(HWND hwnd);
    // Unsubscribes; the last hook to leave puts the window's previous procedure back. Does nothing
    // while detached.
    void detach();
    // The window attached to, null while detached.
    HWND hwnd() const { return window; }

    // Called with pass_on true; a hook that consumes the message clears it, and then its result is
    // the message's (the oldest consumer's, when several consume it). Every hook of the window is
    // called either way. By WM_DESTROY's end every hook of the window is detached.
    virtual LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on);

protected:
    // Detaches. Not virtual: a hook is never deleted as a hook, and a class whose objects are
    // deleted through a pointer declares its own virtual destructor after on_message.
    ~WindowHook();

private:
    HWND window { nullptr };
};

// The procedure installed on every hooked window; a message for a window without hooks yields 0.
LRESULT CALLBACK window_hook_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
