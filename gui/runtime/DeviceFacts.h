#pragma once

#include "gui/graphics/Point.h"

#include <windows.h>

#include <cstdint>

class DynamicLibrary;

// What the framework asks about the device it runs on, and the framework's own key numbers. GUI
// thread only.

// The framework's key numbers, translated from virtual keys; 56 and 57 come from no key.
enum KeyCode : uint32_t {
    KEY_NONE = 0,
    KEY_SHIFT = 1,
    KEY_CONTROL,
    KEY_ALT,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_UP,
    KEY_DOWN,
    KEY_ESCAPE,
    KEY_ENTER,
    KEY_SPACE,
    KEY_BACKSPACE,
    KEY_DELETE,
    KEY_INSERT,
    KEY_HOME,
    KEY_END,
    KEY_PAGE_DOWN,
    KEY_PAGE_UP,
    KEY_TAB,
    KEY_APPS,
    KEY_A = 20,
    KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y,
    KEY_Z = 45,
    KEY_0 = 46,
    KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8,
    KEY_9 = 55,
    KEY_F3 = 58,
    KEY_F4 = 59,
};

// True on a Smartphone, false on a Pocket PC; asked of the system once, then kept.
bool is_smartphone();
// The uncached test behind is_smartphone; logs the platform text each time.
bool detect_smartphone();
// Whether the shell offers the two-soft-key menu bar: on a Smartphone, and on a Pocket PC from
// system version 5. Asked once, then kept.
bool has_soft_keys();

// Asks the shell to raise or lower the input panel for a form's window; nothing on a Smartphone.
void set_sip_preference(HWND form_window, bool raise);

// The process's full-screen mode, off at start. A change is told to every live form as
// WM_WININICHANGE 224, a change of the usable area; setting the mode it already has tells nobody.
void set_full_screen(bool flag);
bool full_screen_flag();

// The screen's width and height in pixels, asked afresh each time (the screen may turn).
Point get_screen_size();

// The part of the screen a form may cover: the screen less the menu bars at the top and bottom,
// all of it in full-screen mode. With consult_sip, a raised input panel on a Pocket PC shortens it
// to the visible desktop.
void get_work_area(Point& origin, Point& size, bool consult_sip);

// Both coordinates times factor, truncated toward zero.
void scale_point(Point& point, double factor);
Point scale_point(const Point& point, double factor);

// The key number of a virtual key; KEY_NONE for keys the framework does not know (F1, F2, F5 on,
// lower-case letter codes).
KeyCode translate_virtual_key(UINT vk);
// What controls compare with for the Enter key.
KeyCode key_enter();
// Whether the modifier KEY_SHIFT, KEY_CONTROL or KEY_ALT is held down now; false for other codes.
bool is_modifier_down(KeyCode code);

// The shell's extensions, kept loaded from the first call to exit; the Application makes that call
// when the program starts.
DynamicLibrary& aygshell_library();
