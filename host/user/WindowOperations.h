#pragma once
// Operations shared by the parts of the window system. Each takes the window manager's lock
// itself and sends its messages without it.
#include <windows.h>

namespace cehost::user {

// Makes a top-level window the active and foreground one: WM_ACTIVATE to the old and the new.
void activate(HWND hwnd);
// Activates the topmost visible top-level window other than `leaving`, or none.
void activate_next(HWND leaving);
// Another program came to the front: the active window is deactivated and loses the focus.
void activate_other_program();
// A request of another process of the device, run on the window's own thread.
void act_on_host_message(HWND hwnd, UINT message);
// Moves the focus away from a window that is going (hidden or destroyed) and everything in it.
void move_focus_from(HWND hwnd);
// Puts a top-level window, and the windows that stay above it, at the top of the z-order.
void raise(HWND hwnd);
// The screen changed: what the display shows must be composed again.
void screen_changed();
// Allocates or resizes the pixels of a window to its rectangle; called with the lock held.
struct Window;
void fit_surface(Window& window);

}
