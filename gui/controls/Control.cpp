/*
 * Gives a form element its common state (rectangle, flags, anchors, focus picture, timer) and ties
 * it to its owner Container. Construction loads the skin properties and then registers with the
 * owner; destruction unregisters. Setters store the new value first and then let the owner or the
 * form react by moving the focus, sorting, laying out or repainting, so those reactions see the
 * new state. Skin lookups go through one section and name pair chosen by the control's kind. Most
 * events are handed to the owner with the sender unchanged, while the input handlers do nothing
 * until a derived class overrides them.
 */
#include "gui/controls/Control.h"

#include "base/Log.h"
#include "base/NamedValue.h"
#include "base/Text.h"
#include "gui/controls/Container.h"
#include "gui/forms/Form.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"

#include <cstring>

// The end row's null name stops the loop in parse_anchor, so new rows must go before it.
const NamedValue anchor_names[] = {
    { static_cast<int>(Anchor::MIN_SIDE), "MIN_SIDE", nullptr },
    { static_cast<int>(Anchor::BOTH_SIDE), "BOTH_SIDE", nullptr },
    { static_cast<int>(Anchor::MAX_SIDE), "MAX_SIDE", nullptr },
    { static_cast<int>(Anchor::RATIO), "RATIO", nullptr },
    { static_cast<int>(Anchor::CENTER), "CENTER", nullptr },
    { 0, nullptr, nullptr },
};

namespace {

bool equals_name(const std::wstring& text, const char* name)
{
    if (text.size() != std::strlen(name))
        return false;
    // The cast keeps a byte above 127 positive; with a signed char, 0xE9 would widen to a negative
    // number and never match. The comparison is exact, so "ratio" does not match "RATIO".
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != static_cast<unsigned char>(name[i]))
            return false;
    return true;
}

// A skin that leaves a property out answers with this.
constexpr int unsupported_sentinel = 199901;

} // namespace

Anchor parse_anchor(const std::wstring& text)
{
    for (const NamedValue* row = anchor_names; row->name; ++row)
        if (equals_name(text, row->name))
            return static_cast<Anchor>(row->value);
    return Anchor::MIN_SIDE;
}

Control::Control(Container* owner, const std::wstring& name, ControlKind kind)
    : kind(kind)
    , owner(owner)
    , id(kind == GLOBAL_CONTROL ? std::wstring() : name)
    , template_name(kind == GLOBAL_CONTROL ? name : std::wstring())
{
    // Properties come before registration, so the owner receives a control whose anchors, design
    // rectangle and orders are already loaded. Virtual calls made during either step still reach
    // Control's own versions, not those of the derived class.
    read_properties();
    owner->register_control(this);
}

// The derived parts are already destroyed here, so a virtual call made while unregistering reaches
// only Control's version.
Control::~Control()
{
    owner->unregister_control(this);
}

Form* Control::form() const { return owner->get_host_form(); }

Properties* Control::properties() const { return owner->get_properties(); }

void Control::take_focus()
{
    // The focus moves before the request is announced, so a listener that asks for the focused
    // child finds this control.
    owner->set_focused(this);
    owner->on_focus_request();
}

// Also needs an active owner, so it can be false while the owner's get_focused() is this control.
// Code that moves the focus away therefore compares get_focused() instead.
bool Control::has_focus() const { return owner->is_focused(this); }

bool Control::is_hovered() const { return owner->get_hovered() == this; }

bool Control::is_visible() const { return visible && owner->is_visible(); }

bool Control::is_enabled() const { return enabled && owner->is_enabled(); }

void Control::set_visible(bool value)
{
    // The old effective state is compared with the new own flag: a control shown inside a hidden
    // owner still hears of it and repaints its rectangle.
    bool was_visible = is_visible();
    visible = value;
    if (was_visible != value) {
        // The handler gets the effective state: showing a control inside a hidden owner calls it
        // with false. The form is asked directly because invalidate() skips a control that is not
        // visible, and one just hidden would leave its old image on the screen.
        on_visible_changed(value && owner->is_visible());
        form()->invalidate_rect(position, size);
    }
    if (!visible && owner->get_focused() == this)
        owner->move_focus(true);
    // When the owner has no focused child, the first focusable control to be shown and enabled
    // takes the focus.
    if (visible && enabled && is_focusable() && !owner->get_focused())
        owner->set_focused(this);
}

void Control::set_enabled(bool value)
{
    bool was_enabled = is_enabled();
    enabled = value;
    bool now_enabled = is_enabled();
    // Only a change of the effective state is announced. Inside a disabled owner both states are
    // false, so the flag is stored silently and takes effect once the owner is enabled.
    if (was_enabled != now_enabled) {
        on_enabled_changed(now_enabled);
        invalidate();
    }
    // Tests the own flag, so the focus leaves even when the effective state did not change.
    if (!enabled && owner->get_focused() == this)
        owner->move_focus(true);
}

void Control::on_owner_visible_changed()
{
    // A control hidden by its own flag stays hidden whatever the owner does, so it has no change
    // to hear of.
    if (visible)
        on_visible_changed(owner->is_visible());
}

void Control::on_owner_enabled_changed()
{
    if (enabled) {
        on_enabled_changed(owner->is_enabled());
        invalidate();
    }
}

void Control::invalidate()
{
    if (is_visible())
        form()->invalidate_rect(position, size);
}

void Control::set_design_rect(Point new_position, Point new_size)
{
    // Only the design values change here; the actual rectangle follows when the owner's layout
    // applies the anchors to them.
    design_position = new_position;
    design_size = new_size;
    owner->relayout();
}

// The base set_rect returns at once for an unchanged rectangle, so this has an effect only through
// an override that does more.
void Control::apply_rect() { set_rect(position, size); }

void Control::start_timer(double seconds)
{
    // The previous timer must go before its id is overwritten, or it would keep running with
    // nothing left to stop it by.
    form()->kill_timer(timer_id);
    timer_id = form()->set_timer(seconds);
}

void Control::stop_timer()
{
    form()->kill_timer(timer_id);
    // Clearing the id keeps a late tick of the stopped timer from matching in dispatch_timer.
    timer_id = 0;
}

bool Control::is_key_pressed(KeyCode code) { return is_modifier_down(code); }

std::wstring Control::translate(const std::wstring& key, const std::wstring& default_value) const
{
    return properties()->translate(key, default_value);
}

std::wstring Control::translate_key(const std::wstring& key) const { return properties()->translate_key(key); }

// Skin controls are looked up under the owner's section and their id, global ones in the global
// section (the empty form name) under their template name.
const std::wstring& Control::lookup_section() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::wstring global_section;
    return kind == GLOBAL_CONTROL ? global_section : owner->get_section();
}

const std::wstring& Control::lookup_name() const { return kind == GLOBAL_CONTROL ? template_name : id; }

Color Control::property_colour(const std::wstring& key, Color default_value) const
{
    return properties()->get_color(lookup_section(), lookup_name(), key, default_value);
}

std::wstring Control::property_string(const std::wstring& key, const std::wstring& default_value) const
{
    return properties()->get_string(lookup_section(), lookup_name(), key, default_value);
}

int Control::property_int(const std::wstring& key, int default_value) const
{
    return properties()->get_int(lookup_section(), lookup_name(), key, default_value);
}

int Control::property_scaled_int(const std::wstring& key, int default_value) const
{
    return properties()->get_scaled_int(lookup_section(), lookup_name(), key, default_value);
}

Point Control::property_point(const std::wstring& key, Point default_value) const
{
    return properties()->get_point(lookup_section(), lookup_name(), key, default_value);
}

Cursor Control::property_cursor(const std::wstring& key, Cursor default_value) const
{
    return properties()->get_cursor(lookup_section(), lookup_name(), key, default_value);
}

Picture Control::property_picture(const std::wstring& key, const Picture& default_value) const
{
    return properties()->get_picture(lookup_section(), lookup_name(), key, default_value);
}

Font Control::property_font(const std::wstring& key, const Font& default_value) const
{
    return properties()->get_font(lookup_section(), lookup_name(), key, default_value);
}

void Control::read_properties()
{
    // A plain control takes nothing from the skin, so values set by code survive a reload.
    if (kind == PLAIN_CONTROL)
        return;
    // The defaults are fixed values, not the current ones, so a property missing after a reload
    // goes back to its default instead of keeping the earlier skin's value.
    cursor_value = property_cursor(L"Cursor", Cursor());
    anchor_x = parse_anchor(property_string(L"AnchorX", std::wstring()));
    anchor_y = parse_anchor(property_string(L"AnchorY", std::wstring()));
    focus_picture = property_picture(L"Focus", Picture());
    tab_order = property_int(L"TabOrder", 0);
    design_position = property_point(L"Position", Point());
    design_size = property_point(L"Size", Point());
    check_unsupported(L"Visible");
    check_unsupported(L"Enabled");
    check_unsupported(L"Gestures");
    // Stored directly: the owner re-sorts after a reload.
    z_order = property_int(L"ZOrder", 0);
    check_unsupported(L"WantFocus");
}

namespace {

void report_unsupported(Control& control, const wchar_t* kind_line, const std::wstring& key)
{
    std::wstring text;
    text << L"Form {" << control.get_owner()->get_section() << L"}\n"
         << L"Control {" << control.get_id() << L"}\n"
         << kind_line << L" {" << key << L"}\n";
    get_log() << L"Unsupported: " << text;
    control.form()->message_box(L"Unsupported", text);
}

} // namespace

void Control::check_unsupported(const std::wstring& key)
{
    // The sentinel is passed as the default, so getting it back means that the skin leaves the
    // property out. A skin that sets "Visible" to 0 gives 0, which differs from 199901, and is
    // reported.
    if (property_int(key, unsupported_sentinel) != unsupported_sentinel)
        report_unsupported(*this, L"Count Property", key);
}

void Control::check_unsupported_text(const std::wstring& key)
{
    static const std::wstring sentinel = L"199901";
    if (property_string(key, sentinel) != sentinel)
        report_unsupported(*this, L"String Property", key);
}

// The sender is passed on as it came, so a listener further up still learns which control raised
// the event.
void Control::on_click(Control* sender, const ClickInfo* info) { owner->on_click(sender, info); }
int Control::on_reserved_1(void*, void*) { return 0; }
void Control::on_item_click(Control* sender, const CellClick& cell) { owner->on_item_click(sender, cell); }
int Control::on_reserved_3(void*, void*) { return 0; }
void Control::on_item_context_click(Control* sender, const CellClick& cell) { owner->on_item_context_click(sender, cell); }
int Control::on_reserved_5(void*, void*) { return 0; }
int Control::on_reserved_6(void*, void*) { return 0; }
int Control::on_reserved_7(void*, void*) { return 0; }
int Control::on_reserved_8(void*, void*) { return 0; }
void Control::on_cell_edited(Control* sender, const CellEdit& edit) { owner->on_cell_edited(sender, edit); }
int Control::on_reserved_10(void*, void*) { return 0; }
int Control::on_reserved_11(void* a, void* b) { return owner->on_reserved_11(a, b); }
void Control::on_scroll(Control* sender) { owner->on_scroll(sender); }
void Control::on_command(std::wstring& command) { owner->on_command(command); }
void Control::on_slider_drag(Control* sender, double position) { owner->on_slider_drag(sender, position); }
void Control::on_changed(Control* sender) { owner->on_changed(sender); }
void Control::on_text_changed(Control* sender) { owner->on_text_changed(sender); }
void Control::on_header_click(Control* sender, const HeaderClick& header) { owner->on_header_click(sender, header); }
void Control::on_header_context_click(Control* sender, const HeaderClick& header)
{
    owner->on_header_context_click(sender, header);
}
void Control::on_selection_changed(Control* sender) { owner->on_selection_changed(sender); }
void Control::on_highlight_changed(Control* sender) { owner->on_highlight_changed(sender); }
// take_focus calls the owner's handler itself, so nothing needs forwarding from here.
void Control::on_focus_request() { }
void Control::on_menu_popup(MenuItem& item) { owner->on_menu_popup(item); }
int Control::on_reserved_23(void* a, void* b) { return owner->on_reserved_23(a, b); }

void Control::set_z_order(int order)
{
    z_order = order;
    owner->sort_children();
}

void Control::set_focusable(bool value)
{
    focusable = value;
    // Asks the virtual is_focusable() rather than the flag, since a derived class may add
    // conditions of its own, as ControlButtonBase does with its behaviour.
    if (!is_focusable() && owner->get_focused() == this)
        owner->move_focus(true);
}

bool Control::is_focusable() const { return focusable; }

bool Control::set_native_focus() { return false; }

// Gaining or losing the focus needs a repaint because paint draws the focus picture only while
// has_focus() is true.
void Control::on_focus_gained() { invalidate(); }

void Control::on_focus_lost() { invalidate(); }

void Control::on_visible_changed(bool) { }

void Control::set_gestures(bool value) { gestures = value; }

bool Control::has_gestures_at(Point) { return gestures; }

void Control::on_enabled_changed(bool) { }

// Draws nothing but the focus picture, so an override chooses its layer by when it calls this.
void Control::paint(Canvas& canvas, Point, Point)
{
    if (has_focus())
        focus_picture.draw(canvas, position, size);
}

Cursor& Control::cursor() { return cursor_value; }

bool Control::hit_test(Point point)
{
    // With x 10 and width 20, the points 10 to 29 hit and 30 belongs to the neighbour, so
    // adjoining controls never share a pixel. A control of zero width or height is never hit.
    return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x
        && point.y < position.y + size.y;
}

void Control::on_mouse_enter() { }
void Control::on_mouse_move(Point) { }
void Control::on_mouse_leave() { }
void Control::on_primary_down(Point, bool) { }
void Control::on_primary_up(Point, bool) { }
void Control::on_context_down(Point, bool) { }
void Control::on_context_up(Point, bool) { }
void Control::on_third_down(Point, bool) { }
void Control::on_third_up(Point, bool) { }
void Control::on_wheel(Point, int) { }
bool Control::on_char(const std::wstring&) { return false; }
bool Control::on_key_down(KeyCode) { return false; }
bool Control::on_key_up(KeyCode) { return false; }
void Control::on_timer(int) { }

void Control::dispatch_timer(int id)
{
    // The Container broadcasts form timers to its children, so each control has to pick out its
    // own id.
    if (id == timer_id)
        on_timer(id);
}

void Control::set_rect(Point new_position, Point new_size)
{
    if (new_position == position && new_size == size)
        return;
    // invalidate() uses the stored rectangle, so it runs once before the change to clear the old
    // place and once after it to draw the new one.
    invalidate();
    position = new_position;
    size = new_size;
    invalidate();
}

Point Control::preferred_size() const { return design_size; }

// Loads new design values without moving the control; the owner has to lay out afterwards.
void Control::reload() { read_properties(); }

Container* Control::inner_container() { return nullptr; }

// Strict comparison, as the standard sort algorithms require: two controls of equal order are not
// less than each other either way round.
bool less_by_z_order(const Control* a, const Control* b) { return a->get_z_order() < b->get_z_order(); }

bool less_by_tab_order(const Control* a, const Control* b) { return a->get_tab_order() < b->get_tab_order(); }
