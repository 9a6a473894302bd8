/*
 * Keeps child controls in z-order and routes layout, painting, pointer, key and timer events to
 * them, while events raised by the children go on to an optional listener. Three pointers steer
 * input: captured takes the pointer from the first press to the last release, hovered follows the
 * mouse, and focused receives keys. Children enter through register_control and leave through
 * unregister_control, which clears those pointers. Layout starts from each child's design
 * rectangle and the Container's design size, so that size must be known before children are
 * placed.
 */
#include "gui/controls/Container.h"

#include "base/Log.h"
#include "base/Text.h"
#include "gui/controls/AutoControl.h"
#include "gui/controls/Control.h"
#include "gui/graphics/Cursor.h"
#include "gui/graphics/Picture.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"

#include <algorithm>
#include <array>

namespace {

// One axis of the anchored layout: origin o and extent n of the Container, its design extent d,
// the child's design position p and size s. Divisions truncate toward zero, as C++ does.
void anchor_axis(Anchor anchor, int o, int n, int d, int p, int s, int& position, int& size)
{
    position = o + p;
    size = s;
    switch (anchor) {
    // Keeps both margins: with d 240, n 320 and s 200 the child grows to 280.
    case Anchor::BOTH_SIDE:
        size = s + n - d;
        break;
    // Keeps the distance to the far edge: with o 0, d 240, n 320 and p 200 the child moves to 280,
    // still 40 before the end.
    case Anchor::MAX_SIDE:
        position = o + n + p - d;
        break;
    case Anchor::RATIO:
        if (d != 0) {
            position = o + (n * p) / d;
            // The size is the difference of two scaled edges, so neighbours meet without a gap.
            // With n 100 and d 3, the child at p 1, s 1 covers 33 to 66, and the next one starts
            // at 66 with size 34.
            size = (n * (p + s)) / d - (n * p) / d;
        }
        break;
    case Anchor::CENTER:
        // Scales the child's centre and keeps its size: with o 0, n 320, d 240, p 100 and s 40 the
        // centre moves from 120 to 160, so the position is 140.
        if (d != 0)
            position = o + (n * (p + s / 2)) / d - s / 2;
        break;
    default:
        break;
    }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: a child ending
// at x 10 is not painted for an area starting at 10.
bool overlaps(const Control& control, Point area_origin, Point area_size)
{
    Point p = control.get_position();
    Point s = control.get_size();
    return p.x < area_origin.x + area_size.x && p.y < area_origin.y + area_size.y && p.x + s.x > area_origin.x
        && p.y + s.y > area_origin.y;
}

using PressOperation = void (Control::*)(Point, bool);

// Indexed by Container::Button. A std::array: GCC's bounds sanitizer misreads the index of a
// plain array of member pointers.
constexpr std::array<PressOperation, 3> press_operations {
    &Control::on_primary_down,
    &Control::on_third_down,
    &Control::on_context_down,
};

// Must keep the same button order as press_operations, or a child would hear the release of
// another button than the one pressed.
constexpr std::array<PressOperation, 3> release_operations {
    &Control::on_primary_up,
    &Control::on_third_up,
    &Control::on_context_up,
};

} // namespace

Container::Container(Form* host, Properties* properties, const std::wstring& name, ControlKind kind,
    ControlListener* listener)
    : kind(kind)
    , properties(properties)
    , section(kind == GLOBAL_CONTROL ? std::wstring() : name)
    , template_name(kind == GLOBAL_CONTROL ? name : std::wstring())
    , listener(listener)
    , host_form(host)
{
    // While size equals design_size, every anchor yields the child's design position and size
    // relative to the origin, so children registered before the first layout are already placed
    // sensibly.
    read_design_size();
    size = design_size;
}

Container::~Container() { delete_skin_controls(); }

void Container::delete_skin_controls()
{
    // Each control unregisters itself from this Container on the way.
    while (!skin_controls.empty()) {
        Control* control = skin_controls.back();
        skin_controls.pop_back();
        delete control;
    }
}

void Container::register_control(Control* control)
{
    // An empty id skips the duplicate test, so any number of unnamed children may be registered.
    const std::wstring& id = control->get_id();
    if (!id.empty() && find_control(id)) {
        std::wstring text;
        text << L"control with id {" << id << L"} already exists in container";
        report_fatal(L"Container::register_control", text);
    }
    // At the lower bound: among equal z-orders the later control comes first.
    auto place = std::lower_bound(children.begin(), children.end(), control, less_by_z_order);
    children.insert(place, control);
    layout_child(control);
}

// The pointers are cleared without calling on_focus_lost or on_mouse_leave, because a control also
// comes here while it is being destroyed.
void Container::unregister_control(Control* control)
{
    if (focused == control)
        focused = nullptr;
    if (captured == control) {
        captured = nullptr;
        // A flag left true would hold the next capture open, since release ends a capture only
        // when all three flags are false.
        std::fill(std::begin(pressed), std::end(pressed), false);
    }
    if (hovered == control)
        hovered = nullptr;
    control->stop_timer();
    std::erase(children, control);
}

Control* Container::find_control(const std::wstring& id) const
{
    for (Control* child : children)
        if (child->get_id() == id)
            return child;
    return nullptr;
}

// The binary search in register_control relies on this order. The sort is stable, so children with
// equal z-orders keep their places.
void Container::sort_children() { std::stable_sort(children.begin(), children.end(), less_by_z_order); }

// Answers true only when focus moved without wrapping. With A, B and C in tab order and the focus
// on C, a forward move focuses A but answers false; a sole candidate that already has the focus
// gives false too.
bool Container::move_focus(bool forward)
{
    std::vector<Control*> candidates;
    for (Control* child : children)
        if (child->is_focusable() && child->is_visible() && child->is_enabled())
            candidates.push_back(child);
    if (candidates.empty()) {
        set_focused(nullptr);
        return false;
    }
    std::stable_sort(candidates.begin(), candidates.end(), less_by_tab_order);
    // The focused child is absent from the candidates when it is null, hidden or disabled. The
    // search then ends at end(), and the move starts at the first or last candidate and counts as
    // moved.
    auto current = std::find(candidates.begin(), candidates.end(), focused);
    Control* next;
    bool moved = true;
    if (forward) {
        if (current == candidates.end()) {
            next = candidates.front();
        } else if (current + 1 == candidates.end()) {
            next = candidates.front();
            moved = false;
        } else {
            next = *(current + 1);
        }
    } else {
        if (current == candidates.begin()) {
            next = candidates.back();
            moved = false;
        } else if (current == candidates.end()) {
            next = candidates.back();
        } else {
            next = *(current - 1);
        }
    }
    set_focused(next);
    return moved;
}

void Container::set_visible(bool value)
{
    if (visible == value)
        return;
    visible = value;
    for (Control* child : children)
        child->on_owner_visible_changed();
}

void Container::set_enabled(bool value)
{
    if (enabled == value)
        return;
    enabled = value;
    if (!value) {
        set_hovered(nullptr);
        if (captured) {
            // A disabled Container keeps no press open: the captured child hears every release.
            for (Button button : { PRIMARY, THIRD, CONTEXT }) {
                pressed[button] = false;
                (captured->*release_operations[button])(last_point, false);
            }
            captured = nullptr;
        }
    }
    for (Control* child : children)
        child->on_owner_enabled_changed();
}

// Answers true only when the mouse has entered another control; leaving to nothing gives false.
// The new pointer is stored first, so the leave and enter handlers already see it.
bool Container::set_hovered(Control* control)
{
    Control* old = hovered;
    hovered = control;
    bool changed = old != control;
    if (changed) {
        if (old)
            old->on_mouse_leave();
        if (control)
            control->on_mouse_enter();
    }
    // Reads hovered and not the parameter, since a handler above may have changed it. This runs
    // even without a change, so a different cursor on the same control is picked up.
    set_cursor(hovered ? hovered->cursor() : Cursor());
    return changed && control;
}

Control* Container::child_at(Point point) const
{
    // Walks backwards because paint draws in list order, so the last match is the one seen on top.
    // Disabled children are found too and cover those beneath; callers that care test is_enabled.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if ((*child)->is_visible() && (*child)->hit_test(point))
            return *child;
    return nullptr;
}

bool Container::hit_test(Point point) const { return child_at(point) != nullptr; }

bool Container::has_gestures_at(Point point) const
{
    Control* child = child_at(point);
    return child && child->has_gestures_at(point);
}

bool Container::set_native_focus() { return focused && focused->set_native_focus(); }

// Only children stretched on an axis can enlarge it, by what they want beyond their design size:
// design width 240 with a child designed at 200 and preferring 260 gives 300. The result never
// drops below the design size.
Point Container::preferred_size() const
{
    Point result = design_size;
    for (const Control* child : children) {
        Point preferred = child->preferred_size();
        Point design = child->get_design_size();
        if (child->get_anchor_x() == Anchor::BOTH_SIDE)
            result.x = std::max(result.x, design_size.x + preferred.x - design.x);
        if (child->get_anchor_y() == Anchor::BOTH_SIDE)
            result.y = std::max(result.y, design_size.y + preferred.y - design.y);
    }
    return result;
}

void Container::relayout() { layout(origin, size); }

// Only stores the rectangle; the children stay where they are until a layout runs.
void Container::set_origin_and_size(Point new_origin, Point new_size)
{
    origin = new_origin;
    size = new_size;
}

void Container::set_section(const std::wstring& name) { section = name; }

void Container::read_design_size()
{
    if (kind == PLAIN_CONTROL || section.empty())
        return;
    design_size = section_point(L"Size", Point());
    // On a Smartphone SizeNoButtons wins, and the size just read serves as its default.
    if (is_smartphone())
        design_size = section_point(L"SizeNoButtons", design_size);
}

void Container::create_skin_controls()
{
    if (kind == PLAIN_CONTROL || section.empty())
        return;
    int count = properties->pair_count(section);
    for (int i = 0; i < count; ++i) {
        auto [name, kind_text] = properties->pair_at(section, i);
        Control* control = create_auto_control(kind_text, this, name, SKIN_CONTROL);
        if (!control)
            continue;
        // Keeps skin controls out of move_focus and stops a press on them from taking the focus.
        control->set_focusable(false);
        skin_controls.push_back(control);
    }
}

// Works from the design rectangle and not the current one, so rounding does not add up over
// repeated layouts.
void Container::layout_child(Control* control)
{
    Point p = control->get_design_position();
    Point s = control->get_design_size();
    Point new_position;
    Point new_size;
    anchor_axis(control->get_anchor_x(), origin.x, size.x, design_size.x, p.x, s.x, new_position.x, new_size.x);
    anchor_axis(control->get_anchor_y(), origin.y, size.y, design_size.y, p.y, s.y, new_position.y, new_size.y);
    control->set_rect(new_position, new_size);
}

int Container::section_int(const std::wstring& key, int default_value) const
{
    return properties->get_form_int(section, key, default_value);
}

Point Container::section_point(const std::wstring& key, Point default_value) const
{
    return properties->get_form_point(section, key, default_value);
}

Picture Container::section_picture(const std::wstring& key, const Picture& default_value) const
{
    return properties->get_form_picture(section, key, default_value);
}

// This and the handlers below pass the event on unchanged. Without a listener it is dropped, and
// those returning an int answer 0.
void Container::on_click(Control* sender, const ClickInfo* info)
{
    if (listener)
        listener->on_click(sender, info);
}

void Container::on_item_click(Control* sender, const CellClick& cell)
{
    if (listener)
        listener->on_item_click(sender, cell);
}

void Container::on_item_context_click(Control* sender, const CellClick& cell)
{
    if (listener)
        listener->on_item_context_click(sender, cell);
}

void Container::on_cell_edited(Control* sender, const CellEdit& edit)
{
    if (listener)
        listener->on_cell_edited(sender, edit);
}

int Container::on_reserved_11(void* a, void* b) { return listener ? listener->on_reserved_11(a, b) : 0; }

void Container::on_scroll(Control* sender)
{
    if (listener)
        listener->on_scroll(sender);
}

void Container::on_command(std::wstring& command)
{
    if (listener)
        listener->on_command(command);
}

void Container::on_slider_drag(Control* sender, double position)
{
    if (listener)
        listener->on_slider_drag(sender, position);
}

void Container::on_changed(Control* sender)
{
    if (listener)
        listener->on_changed(sender);
}

void Container::on_text_changed(Control* sender)
{
    if (listener)
        listener->on_text_changed(sender);
}

void Container::on_header_click(Control* sender, const HeaderClick& header)
{
    if (listener)
        listener->on_header_click(sender, header);
}

void Container::on_header_context_click(Control* sender, const HeaderClick& header)
{
    if (listener)
        listener->on_header_context_click(sender, header);
}

void Container::on_selection_changed(Control* sender)
{
    if (listener)
        listener->on_selection_changed(sender);
}

void Container::on_highlight_changed(Control* sender)
{
    if (listener)
        listener->on_highlight_changed(sender);
}

void Container::on_focus_request()
{
    if (listener)
        listener->on_focus_request();
}

void Container::on_menu_popup(MenuItem& item)
{
    if (listener)
        listener->on_menu_popup(item);
}

int Container::on_reserved_23(void* a, void* b) { return listener ? listener->on_reserved_23(a, b) : 0; }

// In an inactive Container the focus changes silently, and set_active tells the child later. The
// old child still counts as focused during on_focus_lost, the new one already does during
// on_focus_gained.
void Container::set_focused(Control* control)
{
    if (control == focused)
        return;
    if (active && focused)
        focused->on_focus_lost();
    focused = control;
    if (active && control)
        control->on_focus_gained();
}

bool Container::is_focused(const Control* control) const { return active && control == focused; }

void Container::set_active(bool value)
{
    if (active == value)
        return;
    active = value;
    // The focused pointer survives deactivation, so the same child gets the focus back on the next
    // activation.
    if (!value) {
        if (focused)
            focused->on_focus_lost();
        return;
    }
    if (!focused)
        move_focus(true);
    if (focused)
        focused->on_focus_gained();
}

void Container::paint(Canvas& canvas, Point area_origin, Point area_size)
{
    for (Control* child : children)
        if (child->is_visible() && overlaps(*child, area_origin, area_size))
            child->paint(canvas, area_origin, area_size);
}

void Container::layout(Point new_origin, Point new_size)
{
    origin = new_origin;
    size = new_size;
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        layout_child(*child);
}

// The order matters: the old skin controls go first so that their ids are free again, and the
// design size is read before the new ones register, because registering lays them out. The
// children are sorted last, as their own reload may change z-orders.
void Container::reload()
{
    delete_skin_controls();
    read_design_size();
    create_skin_controls();
    for (Control* child : children)
        child->reload();
    sort_children();
}

void Container::on_mouse_move(Point point)
{
    last_point = point;
    // A captured child hears every move, even outside its rectangle, and hover stays as it was.
    if (captured) {
        captured->on_mouse_move(point);
        return;
    }
    Control* child = child_at(point);
    if (child && child->is_enabled()) {
        set_hovered(child);
        child->on_mouse_move(point);
    } else {
        set_hovered(nullptr);
    }
}

void Container::on_mouse_leave()
{
    if (!captured)
        set_hovered(nullptr);
}

// The first press picks the child and captures it; a second button pressed meanwhile goes to the
// same child, wherever the pointer is. A disabled child swallows the press, which neither reaches
// a child beneath nor moves the focus.
void Container::press(Button button, Point point, bool double_tap)
{
    last_point = point;
    if (!captured) {
        Control* child = child_at(point);
        if (!child)
            return;
        if (!child->is_enabled()) {
            set_hovered(nullptr);
            return;
        }
        set_hovered(child);
        captured = child;
        if (child->is_focusable())
            set_focused(child);
    }
    // Focus handlers run the control's own code; a child destroyed there leaves no capture.
    if (!captured)
        return;
    (captured->*press_operations[button])(point, double_tap);
    pressed[button] = true;
}

// Capture lasts until the last button is up: after primary down, context down and primary up the
// child is still captured, and context up frees it. A release without a capture, as after a press
// on a disabled child, is ignored.
void Container::release(Button button, Point point, bool double_tap)
{
    last_point = point;
    if (!captured)
        return;
    pressed[button] = false;
    (captured->*release_operations[button])(point, double_tap);
    if (!pressed[PRIMARY] && !pressed[THIRD] && !pressed[CONTEXT])
        captured = nullptr;
}

void Container::on_primary_down(Point point, bool double_tap) { press(PRIMARY, point, double_tap); }
void Container::on_primary_up(Point point, bool double_tap) { release(PRIMARY, point, double_tap); }
void Container::on_context_down(Point point, bool double_tap) { press(CONTEXT, point, double_tap); }
void Container::on_context_up(Point point, bool double_tap) { release(CONTEXT, point, double_tap); }
void Container::on_third_down(Point point, bool double_tap) { press(THIRD, point, double_tap); }
void Container::on_third_up(Point point, bool double_tap) { release(THIRD, point, double_tap); }

void Container::on_wheel(Point point, int amount)
{
    // The wheel follows the pointer and not the focus, unless a press is open.
    Control* target = captured ? captured : child_at(point);
    if (target)
        target->on_wheel(point, amount);
}

bool Container::on_char(const std::wstring& text) { return focused && focused->on_char(text); }

bool Container::on_key_down(KeyCode key)
{
    // The focused child has first refusal, so a control that uses the arrow keys or Tab itself
    // keeps them from moving the focus.
    if (focused && focused->on_key_down(key))
        return true;
    switch (key) {
    case KEY_TAB:
        if (is_modifier_down(KEY_CONTROL) || is_modifier_down(KEY_ALT))
            return false;
        // At a wrap this answers false although the focus has moved, which tells the caller that
        // the end of the tab order was passed.
        return move_focus(!is_modifier_down(KEY_SHIFT));
    case KEY_DOWN:
        return move_focus(true);
    case KEY_UP:
        return move_focus(false);
    default:
        return false;
    }
}

bool Container::on_key_up(KeyCode key) { return focused && focused->on_key_up(key); }

void Container::on_timer(int id)
{
    // A timer's handler may create or destroy controls of this Container: each child of the
    // moment is reached while it is still a child.
    std::vector<Control*> receivers = children;
    // The search compares addresses only, so a pointer to a destroyed child is not followed.
    // Children added by a handler wait for the next timer event.
    for (Control* child : receivers)
        if (std::find(children.begin(), children.end(), child) != children.end())
            child->dispatch_timer(id);
}
