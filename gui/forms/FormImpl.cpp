/*
 * Owns a form's native window and the state between raw input or painting and the form's handlers.
 * The window is created and hooked before the form is set as its owner, so creation messages never
 * reach a form still under construction. Stylus presses are remembered per button, so that a
 * release is delivered once, whether it comes from the stylus or from losing the capture.
 * Invalidated areas collect in a bounding rectangle and a short list of separate parts, which the
 * next paint uses and empties.
 */
#include "gui/forms/FormImpl.h"

#include "base/Log.h"
#include "base/Registry.h"
#include "gui/controls/Control.h"
#include "gui/forms/Form.h"
#include "gui/menus/MenuManager.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"

#include <aygshell.h>

#include <algorithm>

namespace {

// Stylus button index: 0 primary, 1 third, 2 context.
void press(Container& form, int index, Point point, bool double_press)
{
    if (index == 0)
        form.on_primary_down(point, double_press);
    else if (index == 1)
        form.on_third_down(point, double_press);
    else
        form.on_context_down(point, double_press);
}

void release(Container& form, int index, Point point, bool double_press)
{
    if (index == 0)
        form.on_primary_up(point, double_press);
    else if (index == 1)
        form.on_third_up(point, double_press);
    else
        form.on_context_up(point, double_press);
}

constexpr int icon_resource = 116;
constexpr int sw_restore = 13;

struct OwnedWindowSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK find_owned_window(HWND hwnd, LPARAM lparam)
{
    auto& search = *reinterpret_cast<OwnedWindowSearch*>(lparam);
    // For an owned popup GetParent answers the owner, which is how a form's child windows are
    // found; returning FALSE ends the search at the first.
    if (GetParent(hwnd) != search.owner)
        return TRUE;
    search.found = hwnd;
    return FALSE;
}

void show_in_front(HWND hwnd)
{
    ShowWindow(hwnd, sw_restore);
    SetForegroundWindow(hwnd);
}

}

bool read_flicker_setting()
{
    DWORD value = 0;
    // A missing or unreadable value counts as off, the buffered way of painting.
    return registry_read_dword(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Flicker", value) && value != 0;
}

void register_form_window_class()
{
    Application& application = *Application::instance();
    WNDCLASSW window_class {};
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and double taps would arrive as
    // two plain presses.
    window_class.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The class itself only has default behaviour; a form's messages are taken over by the attach
    // call in the constructor.
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = application.get_instance_handle();
    window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(icon_resource));
    window_class.lpszClassName = application.get_class_name().c_str();
    // A second registration of the class fails harmlessly.
    RegisterClassW(&window_class);
}

FormImpl* create_form_impl(Form* parent, Form* owner)
{
    auto* impl = new FormImpl(parent, true);
    impl->set_owning_form(owner);
    return impl;
}

FormImpl::FormImpl(Form* parent, bool visible)
{
    flicker = read_flicker_setting();
    menus.reset(create_menu_manager());
    register_form_window_class();
    DWORD style = WS_CLIPCHILDREN;
    if (parent)
        style |= WS_POPUP;
    else if (!is_smartphone())
        style |= WS_SYSMENU;
    if (visible)
        style |= WS_VISIBLE;
    Application& application = *Application::instance();
    HWND created = CreateWindowExW(0, application.get_class_name().c_str(), L"Loading...", style, CW_USEDEFAULT, 0,
        CW_USEDEFAULT, 0, parent ? parent->get_window() : nullptr, nullptr, application.get_instance_handle(), nullptr);
    // Runs before attach, so a first paint is handled by the default procedure and not by a form
    // that is not there yet.
    UpdateWindow(created);
    attach(created);
}

FormImpl::~FormImpl()
{
    // Read before detaching, so destroying the window does not depend on what window() answers
    // afterwards.
    HWND own = window();
    detach();
    DestroyWindow(own);
    if (back_buffer)
        DeleteObject(back_buffer);
}

void FormImpl::register_button_ok(Control& button)
{
    ok_buttons.push_back(&button);
    get_log() << L"FormImpl::register_button_ok size=" << int(ok_buttons.size()) << L"\n";
    // The shell's button follows the count: shown when the first button registers, hidden when the
    // last one leaves.
    if (ok_buttons.size() == 1)
        SHDoneButton(window(), SHDB_SHOW);
}

void FormImpl::unregister_button_ok(Control& button)
{
    std::erase(ok_buttons, &button);
    get_log() << L"FormImpl::register_button_ok size=" << int(ok_buttons.size()) << L"\n";
    if (ok_buttons.empty())
        SHDoneButton(window(), SHDB_HIDE);
}

void FormImpl::set_focus_if_activated()
{
    get_log() << L"FormImpl::set_focus_if_activated\n";
    SetFocus(window());
}

void FormImpl::button_down(Point point, int index, bool double_press)
{
    // Only the first button down takes the capture, which lets moves and releases outside the
    // window still arrive here.
    if (!pressed[0] && !pressed[1] && !pressed[2])
        SetCapture(window());
    // Until a real release stores its point, a lost capture releases the buttons at (-1, -1),
    // outside the form.
    last_point = { -1, -1 };
    // Set before the form is told: if its handler loses the capture, release_buttons must already
    // find the button pressed.
    pressed[index] = true;
    double_pressed[index] = double_press;
    if (form)
        press(*form, index, point, double_press);
}

void FormImpl::button_up(Point point, int index)
{
    last_point = point;
    bool others_pressed = false;
    for (int i = 0; i < 3; ++i)
        others_pressed = others_pressed || (i != index && pressed[i]);
    // ReleaseCapture sends WM_CAPTURECHANGED at once, which normally delivers this release with
    // the point just stored; the check below then finds the button released already.
    if (!others_pressed)
        ReleaseCapture();
    if (!pressed[index])
        return;
    pressed[index] = false;
    if (form)
        release(*form, index, point, double_pressed[index]);
}

void FormImpl::release_buttons()
{
    for (int i = 0; i < 3; ++i) {
        if (!pressed[i])
            continue;
        // Cleared before the call, so a handler that causes another release cannot get this one
        // twice.
        pressed[i] = false;
        if (form)
            release(*form, i, last_point, double_pressed[i]);
    }
}

void FormImpl::bring_to_front()
{
    if (IsWindowEnabled(window())) {
        show_in_front(window());
        return;
    }
    // A modal child is open: the innermost enabled one of the chain of owned windows comes forward.
    HWND reference = window();
    for (;;) {
        OwnedWindowSearch search { reference, nullptr };
        EnumWindows(find_owned_window, reinterpret_cast<LPARAM>(&search));
        // The end of the chain was reached with each window disabled; nothing comes forward.
        if (!search.found)
            return;
        if (IsWindowEnabled(search.found)) {
            show_in_front(search.found);
            return;
        }
        // One level deeper: if A owns B and B owns C, and only C is enabled, the second search
        // finds C.
        reference = search.found;
    }
}

void FormImpl::invalidate_rect(Point origin, Point size)
{
    const bool was_clean = dirty_extent == Point {};
    if (was_clean) {
        dirty_at = origin;
        dirty_extent = size;
        dirty_parts.clear();
    } else {
        // Corner by corner: (10, 10) sized (20, 20) joined with (50, 0) sized (10, 10) gives
        // origin (10, 0) and size (50, 30).
        const Point far_corner = point_max(dirty_at + dirty_extent, origin + size);
        dirty_at = point_min(dirty_at, origin);
        dirty_extent = far_corner - dirty_at;
    }
    // An empty list on a dirty form means the parts were given up; it stays empty until the next
    // paint, which uses the bounding rectangle.
    if ((was_clean || !dirty_parts.empty()) && size.x > 0 && size.y > 0) {
        // A part takes in the others it overlaps, and those so near that the box around both holds
        // little more than they do (each part costs a pass over every layer beneath it), until it
        // overlaps none.
        DirtyPart added { origin, size };
        // Widened before multiplying, so large extents do not overflow an int.
        auto area = [](Point extent) { return int64_t(extent.x) * extent.y; };
        for (auto part = dirty_parts.begin(); part != dirty_parts.end();) {
            const Point added_end = added.origin + added.size, part_end = part->origin + part->size;
            const Point box_origin = point_min(added.origin, part->origin);
            const Point box_size = point_max(added_end, part_end) - box_origin;
            const int64_t both = area(added.size) + area(part->size);
            const bool overlapping = part->origin.x < added_end.x && added.origin.x < part_end.x
                && part->origin.y < added_end.y && added.origin.y < part_end.y;
            // Joined when the box is at most one and a half times both areas. Two 10 by 10 parts
            // at x 0 and 15 have a box of 250, and 500 <= 600 joins them; at 0 and 25 it is 350,
            // and 700 keeps them apart.
            if (overlapping || 2 * area(box_size) <= 3 * both) {
                added = { box_origin, box_size };
                dirty_parts.erase(part);
                // The grown part may now reach parts already passed, so the walk starts over; it
                // ends because each join removes one.
                part = dirty_parts.begin();
            } else {
                ++part;
            }
        }
        dirty_parts.push_back(added);
        // The ninth separate part drops the whole list, not just itself.
        if (dirty_parts.size() > dirty_parts_kept)
            dirty_parts.clear();
    }
    const RECT rect { dirty_at.x, dirty_at.y, dirty_at.x + dirty_extent.x, dirty_at.y + dirty_extent.y };
    InvalidateRect(window(), &rect, FALSE);
}

void FormImpl::reset_back_buffer(Point form_size)
{
    dirty_at = {};
    dirty_extent = form_size;
    if (back_buffer) {
        DeleteObject(back_buffer);
        // Null makes the next buffered paint create a bitmap of the current client size and redraw
        // the whole form.
        back_buffer = nullptr;
    }
    InvalidateRect(window(), nullptr, FALSE);
    invalidate_rect({}, dirty_extent);
}
