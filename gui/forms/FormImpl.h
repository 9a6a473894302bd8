#pragma once

#include "gui/graphics/Point.h"
#include "gui/runtime/WindowHook.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class Canvas;
class Control;
class Form;
class MenuManager;

// A key with its character, sent to the focus window by the Pocket PC message pump (wParam the
// virtual key, lParam the character or 0).
constexpr UINT WM_FORM_KEY = WM_USER + 2;
// Wakes the modal loop that runs a form window that has just closed.
constexpr UINT WM_END_MODAL = WM_USER + 33;
// Posted by a form window to itself once a second start's command line is queued.
constexpr UINT WM_COMMAND_LINE = WM_USER + 34;

// The native top-level window of one form: its input, its painting state (dirty rectangle and back
// buffer), the OK buttons behind the shell's Done button, the stylus buttons with the capture, and
// the command lines handed over by second starts. GUI thread only.
class FormImpl : public WindowHook {
public:
    // Creates the window, owned by the parent's window when there is a parent.
    FormImpl(Form* parent, bool visible);
    // Destroys the window after detaching, so the form never sees its WM_DESTROY.
    virtual ~FormImpl();

    HWND window() const { return hwnd(); }
    Form* owning_form() const { return form; }
    // Set right after construction; cleared when the form starts to go away, after which the window
    // passes every message on untouched.
    void set_owning_form(Form* owner) { form = owner; }
    // Null until the device kind's menu bar is made for the window.
    MenuManager* menu_manager() const { return menus.get(); }

    void register_button_ok(Control& button);
    void unregister_button_ok(Control& button);
    void set_focus_if_activated();

    // Stylus button i (0 primary, 1 third, 2 context) pressed or released at a form point.
    void button_down(Point point, int index, bool double_press);
    void button_up(Point point, int index);
    // The capture went elsewhere: every pressed button is released at the last release point.
    void release_buttons();

    void bring_to_front();

    // A form's close was accepted: its modal loop ends as soon as it looks. Cleared when the loop
    // returns.
    bool is_closed() const { return closed; }
    void clear_closed() { closed = false; }

    // The dirty rectangle in form coordinates, bounding every part made dirty since the last paint;
    // a size of (0, 0) means nothing is dirty.
    void invalidate_rect(Point origin, Point size);
    // The whole form of this size is dirty and the back buffer is dropped.
    void reset_back_buffer(Point form_size);
    Point dirty_origin() const { return dirty_at; }
    Point dirty_size() const { return dirty_extent; }

    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

private:
    LRESULT window_proc(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on);
    void on_left_button_down(Point point);
    void on_form_key(WPARAM wparam, LPARAM lparam);
    void on_ime_composition();
    void on_ok_command();
    void on_activate(bool activated, bool& pass_on);
    void on_close();
    bool on_copy_data(const COPYDATASTRUCT* data);
    void on_command_line();
    void paint();
    void paint_direct(HDC dc, const RECT& client);
    void paint_buffered(HDC dc, const RECT& client);
    void paint_form(Canvas& canvas, Point origin, Point size);

    Form* form { nullptr };
    std::unique_ptr<MenuManager> menus;
    std::vector<std::wstring> pending_command_lines;
    std::vector<Control*> ok_buttons;
    bool pressed[3] {};
    bool double_pressed[3] {};
    Point last_point;
    bool flicker { false };
    bool closed { false };
    // A top-level form whose close was accepted takes no more command lines: the program is ending,
    // and a second start that is refused runs on its own instead of losing its file.
    bool refuses_command_lines { false };
    Point dirty_at;
    Point dirty_extent;
    // The dirty parts apart, none overlapping another, so a paint redraws what changed rather than
    // all that lies between (the levels and the position bar of a playing form are far apart).
    // Empty when there were too many: the bounding rectangle is painted then.
    struct DirtyPart {
        Point origin;
        Point size;
    };
    static constexpr size_t dirty_parts_kept = 8;
    std::vector<DirtyPart> dirty_parts;
    HBITMAP back_buffer { nullptr };
};

// A native window for the owning form, owned by the parent's window when there is a parent.
FormImpl* create_form_impl(Form* parent, Form* owner);

// Whether the DWORD "Flicker" under "HKEY_CURRENT_USER\Software\Zarn" asks forms to paint straight
// to the screen instead of through a back buffer.
bool read_flicker_setting();
void register_form_window_class();
