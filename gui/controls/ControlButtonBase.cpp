/*
 * Turns stylus, key and code-driven presses into one pressed state and into clicks, and draws the
 * button in the look that fits its state. Each press source has its own flag, and a click follows
 * only when releasing one of them ends the pressed state as a whole. Clicks go first to the
 * behaviour object, which also decides whether the button is shown and can take the focus, and
 * then up through the owner. The derived class must install a behaviour, since most handlers call
 * it.
 */
#include "gui/controls/ControlButtonBase.h"

#include "gui/controls/ButtonKeywords.h"
#include "gui/controls/ClickInfo.h"
#include "gui/graphics/BitmapRep.h"
#include "gui/runtime/DeviceFacts.h"

ControlButtonBase::ControlButtonBase(Container* owner, const std::wstring& id, ControlKind kind)
    : Control(owner, id, kind)
{
    read_button_properties();
}

ControlButtonBase::~ControlButtonBase()
{
    // A behaviour gives its role up in its destructor (an OK button, a soft-key item) and may ask
    // the button about itself, so it goes while the button is still whole.
    drop_behaviour();
}

void ControlButtonBase::read_button_properties()
{
    border_min = property_point(L"BorderMin", {});
    // Defaults to the border just read, so a skin that gives only "BorderMin" gets the same margin
    // on both sides.
    border_max = property_point(L"BorderMax", border_min);
    button_appearances = ButtonAppearances(*this, L"");
    // The current text is the default, so a text set by code survives a reload when the skin has
    // none.
    text = property_string(L"Text", text);
    h_alignment = 1;
    v_alignment = 1;
    parse_keyword(property_string(L"HAlignment", L""), HAlignment, h_alignment);
    parse_keyword(property_string(L"VAlignment", L""), VAlignment, v_alignment);
    parse_keyword(property_string(L"Action", L""), ButtonAction, action);
}

void ControlButtonBase::click_at_centre()
{
    if (!is_enabled())
        return;
    const Point size = get_size();
    // The halves are truncated: a 101 by 41 button is clicked at offset 50, 20.
    click({ false, get_position() + Point { static_cast<int>(size.x * 0.5), static_cast<int>(size.y * 0.5) } });
}

void ControlButtonBase::set_pressed(bool value)
{
    if (value) {
        const bool was_pressed = is_pressed();
        pressed_externally = true;
        if (!was_pressed)
            on_pressed_changed(true);
        invalidate();
        return;
    }
    // Ending an external press counts as a click, but not while another source still holds the
    // button down.
    if (release_source(pressed_externally))
        click_at_centre();
}

bool ControlButtonBase::release_source(bool& source)
{
    const bool was_pressed = is_pressed();
    source = false;
    const bool now_pressed = is_pressed();
    if (was_pressed != now_pressed)
        on_pressed_changed(now_pressed);
    invalidate();
    // True only for the release that ended the pressed state. A source that was not set gives
    // false, so a stray key-up does not click.
    return was_pressed && !now_pressed;
}

void ControlButtonBase::on_command(std::wstring& command)
{
    // A matching command acts as a click; unlike the base version, this one does not pass the
    // command to the owner.
    if (command == get_id())
        click_at_centre();
}

bool ControlButtonBase::is_focusable() const { return get_focusable() && behaviour().focusable; }

// The result is ignored on purpose: losing the focus lifts the key without clicking, and the later
// key-up finds nothing to release.
void ControlButtonBase::on_focus_lost() { release_source(pressed_by_key); }

void ControlButtonBase::on_visible_changed(bool visible) { behaviour().on_visible_changed(visible); }

void ControlButtonBase::on_enabled_changed(bool enabled) { behaviour().on_enabled_changed(enabled); }

const StateAppearance& ControlButtonBase::current_appearance() const
{
    // The order of the tests sets the priority: disabled, pressed, hovered, focused, normal. A
    // focused button that is pressed therefore shows PRESSED.
    const ButtonAppearances& set = appearances();
    if (!is_enabled())
        return set[ButtonAppearances::DISABLED];
    if (is_pressed())
        return set[ButtonAppearances::PRESSED];
    if (is_hovered())
        return set[has_focus() ? ButtonAppearances::HIGHLIGHTED_FOCUS : ButtonAppearances::HIGHLIGHTED];
    if (has_focus())
        return set[ButtonAppearances::NORMAL_FOCUS];
    return set[ButtonAppearances::NORMAL];
}

void ControlButtonBase::paint(Canvas& canvas, Point area_origin, Point area_size)
{
    if (!behaviour().shown)
        return;
    const StateAppearance& look = current_appearance();
    const Point position = get_position();
    const Point size = get_size();
    look.picture.draw(canvas, position, size);
    // The focus picture goes over the button's picture but under its text.
    Control::paint(canvas, area_origin, area_size);
    // For a width of 100 with borders 4 and 6, the text starts at 4 and has 90 pixels.
    look.font.draw_text(canvas, look.colour, text, position + border_min, size - border_min - border_max, h_alignment,
        v_alignment);
}

bool ControlButtonBase::hit_test(Point point)
{
    if (!behaviour().shown || !Control::hit_test(point))
        return false;
    // The picture of the current state gives the clickable shape, so its transparent pixels let
    // the stylus through. Without a valid bitmap the whole rectangle counts.
    const Picture& picture = current_appearance().picture;
    if (!picture.bitmap() || !picture.bitmap()->is_valid())
        return true;
    return !picture.is_transparent_at(point, get_position(), get_size());
}

void ControlButtonBase::on_mouse_enter() { invalidate(); }

void ControlButtonBase::on_mouse_move(Point point) { behaviour().on_move(point); }

void ControlButtonBase::on_mouse_leave() { invalidate(); }

void ControlButtonBase::on_primary_down(Point point, bool double_tap)
{
    const bool was_pressed = is_pressed();
    pressed_by_mouse = true;
    if (!was_pressed)
        on_pressed_changed(true);
    invalidate();
    behaviour().on_press(point, double_tap);
}

void ControlButtonBase::on_primary_up(Point point, bool double_tap)
{
    const bool was_pressed = is_pressed();
    pressed_by_mouse = false;
    const bool now_pressed = is_pressed();
    if (was_pressed != now_pressed)
        on_pressed_changed(now_pressed);
    behaviour().on_release(point, double_tap);
    invalidate();
    // Tested after the handlers above, which may have changed the state. Sliding off the button
    // before lifting the stylus cancels the click.
    if (was_pressed && !now_pressed && hit_test(point) && is_enabled())
        click({ double_tap, point });
}

bool ControlButtonBase::on_key_down(KeyCode key)
{
    if (key != KEY_ENTER)
        return false;
    // A repeated key-down finds the button already pressed, so the change is announced only once.
    const bool was_pressed = is_pressed();
    pressed_by_key = true;
    if (!was_pressed)
        on_pressed_changed(true);
    invalidate();
    return true;
}

bool ControlButtonBase::on_key_up(KeyCode key)
{
    if (key != KEY_ENTER)
        return false;
    if (release_source(pressed_by_key))
        click_at_centre();
    return true;
}

void ControlButtonBase::reload()
{
    Control::reload();
    read_button_properties();
}

void ControlButtonBase::set_text(const std::wstring& value)
{
    if (value == text)
        return;
    text = value;
    behaviour().on_text_changed(text);
    invalidate();
}

void ControlButtonBase::click(const ClickInfo& info)
{
    behaviour().on_click(info);
    // The listener gets a pointer to the caller's ClickInfo, often a temporary, so it must not
    // keep it after returning.
    on_click(this, &info);
}

bool ControlButtonBase::reserved_query() { return false; }

void ControlButtonBase::on_pressed_changed(bool) { on_changed(this); }

const ButtonAppearances& ControlButtonBase::appearances() const { return button_appearances; }
