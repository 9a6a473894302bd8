/*
 * Places a form's window by the skin, runs it modally and passes window services on to FormImpl.
 * The constructor creates the window first, since reading the skin already places it and resets
 * its back buffer; reload repeats that reading and then lays the controls out again. Modal forms
 * nest: do_modal remembers the form it covers on the stack and restores it afterwards, so the
 * innermost form is known at each moment. Closing goes through the window's WM_CLOSE, where
 * can_close may refuse it.
 */
#include "gui/forms/Form.h"

#include "base/Log.h"
#include "base/Stopwatch.h"
#include "base/Text.h"
#include "gui/controls/Control.h"
#include "gui/forms/FormImpl.h"
#include "gui/forms/ModalLoop.h"
#include "gui/graphics/PictureKey.h"
#include "gui/menus/MenuManager.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"

#include <aygshell.h>

#include <algorithm>

namespace {

// Changed only by do_modal, which puts the earlier value back when its loop returns; null outside
// all modal loops.
Form* innermost_modal_form { nullptr };
int next_timer_id { 1 };

// On either axis this mode stops the whole placement, so the other axis is not placed either.
constexpr int keep_in_place = 6;

// Handed over as a function, so the owner is looked up when a report is made, not when the loop
// started.
HWND fatal_report_owner()
{
    return innermost_modal_form ? innermost_modal_form->get_window() : nullptr;
}

// One axis of the placement: the size and position components chosen by the start-position mode.
// size starts as the larger of the current and the preferred size; `preferred` is D, `skin` the
// skin's "Position", `work` the work area and `around` the parent's window (or the work area).
void place_axis(int mode, int preferred, int skin, int work_origin, int work_size, int around_origin,
    int around_size, int& size, int& position)
{
    switch (mode) {
    case 0:
        size = preferred;
        position = skin;
        break;
    case 1:
        size = preferred;
        // Centred in the work area: origin 26, size 294 and a preferred size of 200 give 26 + 94 /
        // 2 = 73.
        position = work_origin + (work_size - size) / 2;
        break;
    case 2:
        size = preferred;
        position = around_origin + (around_size - size) / 2;
        break;
    case 3:
        // Fills the work area, but a larger preferred size wins and then reaches past the far
        // edge.
        size = std::max(preferred, work_size);
        position = work_origin;
        break;
    case 4:
        size = preferred;
        position = work_origin;
        break;
    case 5:
        size = preferred;
        // Against the far edge: origin 26, size 294 and a preferred size of 200 give 120.
        position = work_origin + work_size - size;
        break;
    // An unknown mode keeps the current position and the larger size the caller passed in.
    default:
        break;
    }
}

RECT window_rect(HWND hwnd)
{
    RECT rect {};
    GetWindowRect(hwnd, &rect);
    return rect;
}

}

Form* current_modal_form()
{
    return innermost_modal_form;
}

Form::Form(Form* parent, Properties& properties, const std::wstring& section, ControlListener* listener)
    : Container(this, &properties, section, SKIN_CONTROL, listener)
    , impl(create_form_impl(parent, this))
    , parent(parent)
{
    get_forms().push_back(this);
    read_properties();
    create_skin_controls();
}

Form::~Form()
{
    // The skin controls go first, while the window and the menu entries they leave still exist.
    delete_skin_controls();
    // The window outlives this body, as impl is destroyed after it; without an owner its messages
    // no longer reach the half-destroyed form.
    impl->set_owning_form(nullptr);
    std::erase(get_forms(), this);
    background.reset();
}

void Form::read_properties()
{
    background = section_picture(L"Background", Picture());
    start_position = section_int(L"StartPosition", 0);
    // StartPosition sets both axes unless the skin gives an axis its own mode.
    start_position_x = section_int(L"StartPositionX", start_position);
    start_position_y = section_int(L"StartPositionY", start_position);
    // Called from the constructor this runs Form's own version; a derived override takes part only
    // from reload on.
    update_position();
    reset_back_buffer();
    invalidate_menus();
}

void Form::reload()
{
    Container::reload();
    read_properties();
    relayout();
}

HWND Form::get_window() const
{
    return impl->window();
}

Point Form::get_window_position() const
{
    const RECT rect = window_rect(get_window());
    return { rect.left, rect.top };
}

void Form::update_position()
{
    if (start_position_x == keep_in_place || start_position_y == keep_in_place)
        return;
    const Point current = get_size();
    // A form without a size has not been laid out yet, so there is nothing to place.
    if (current == Point {})
        return;
    const Point preferred = preferred_size();
    const Point skin = section_point(L"Position", {});
    Point work_origin;
    Point work_size;
    get_work_area(work_origin, work_size, true);
    Point around_origin = work_origin;
    // Without a parent, mode 2 centres in the work area, just as mode 1 does.
    Point around_size = work_size;
    if (parent) {
        const RECT rect = window_rect(parent->get_window());
        around_origin = { rect.left, rect.top };
        around_size = { rect.right - rect.left, rect.bottom - rect.top };
    }
    Point size = point_max(current, preferred);
    Point position = get_window_position();
    place_axis(start_position_x, preferred.x, skin.x, work_origin.x, work_size.x, around_origin.x, around_size.x,
        size.x, position.x);
    place_axis(start_position_y, preferred.y, skin.y, work_origin.y, work_size.y, around_origin.y, around_size.y,
        size.y, position.y);
    place_window(position, size);
}

void Form::place_window(Point position, Point size)
{
    const HWND hwnd = get_window();
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        SetWindowLongW(hwnd, GWL_STYLE, style & ~LONG(WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    // Only the form of the innermost modal loop may hide the taskbar and the input panel button.
    if (full_screen_flag() && this == current_modal_form())
        SHFullScreen(hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
    MoveWindow(hwnd, position.x, position.y, size.x, size.y, TRUE);
}

void Form::do_modal()
{
    // Kept on the stack, so nested calls unwind in reverse order.
    Form* previous = innermost_modal_form;
    innermost_modal_form = this;
    set_fatal_owner_provider(fatal_report_owner);
    modal = true;
    get_log() << seconds_since_start() << L" Form::do_modal: 1\n";
    get_log() << seconds_since_start() << L" Form::do_modal: 2\n";
    set_full_screen(full_screen);
    set_active(true);
    get_log() << seconds_since_start() << L" Form::do_modal: 3\n";
    run_modal_loop(*this);
    set_active(false);
    modal = false;
    innermost_modal_form = previous;
    // The outermost loop leaves full-screen mode; a nested one hands the covered form its own
    // setting and has its menus rebuilt.
    if (!previous) {
        set_full_screen(false);
        return;
    }
    previous->invalidate_menus();
    set_full_screen(previous->full_screen);
}

void Form::close()
{
    get_log() << L"Form WM_CLOSE sent\n";
    // Sent, not posted: can_close has been asked and an accepted form is hidden when this returns,
    // though its modal loop ends only later.
    SendMessageW(get_window(), WM_CLOSE, 0, 0);
}

int Form::set_timer(double seconds)
{
    const int id = next_timer_id++;
    // Fractions of a millisecond are cut off: 0.25 gives 250, 0.0019 gives 1. The id comes back
    // through on_timer.
    SetTimer(get_window(), UINT_PTR(id), UINT(int(seconds * 1000.0)), nullptr);
    return id;
}

void Form::kill_timer(int id)
{
    if (id != 0)
        KillTimer(get_window(), UINT_PTR(id));
}

int Form::message_box(const std::wstring& caption, const std::wstring& text)
{
    return MessageBoxW(get_window(), text.c_str(), caption.c_str(), MB_OK);
}

void Form::invalidate_rect(Point origin, Point size)
{
    impl->invalidate_rect(origin, size);
}

void Form::reset_back_buffer()
{
    impl->reset_back_buffer(get_size());
}

void Form::register_menu_main(Control& menu)
{
    if (main_menu)
        report_fatal(L"Form::register_menu_main", L"Menu main is already exists");
    main_menu = &menu;
    invalidate_menus();
}

void Form::unregister_menu_main(Control& menu)
{
    if (main_menu != &menu)
        report_fatal(L"Form::unregister_menu_main", L"Menus do not match");
    main_menu = nullptr;
    invalidate_menus();
}

void Form::invalidate_menus()
{
    if (!main_menu)
        return;
    if (impl->menu_manager())
        impl->menu_manager()->invalidate();
    main_menu->invalidate();
}

void Form::on_other_instance_started(const std::wstring&)
{
    impl->bring_to_front();
}

// With forms A, B and C nested, C closes, then B, and A shows the message before closing itself.
// The child closes before its parent is told, so it is normally out of the way when the box
// appears.
void Form::on_picture_failed_to_load(const Picture& picture)
{
    if (!parent) {
        const std::wstring caption = get_properties()->translate(L"on_picture_failed_to_load", L"Out of memory");
        std::wstring text;
        if (const PictureKey* key = picture.key())
            text << L"name=" << key->name << L"\nscale=" << key->scale << L"\nbase_path=" << key->base_path;
        message_box(caption, text);
    }
    if (modal)
        close();
    if (parent)
        parent->on_picture_failed_to_load(picture);
}
