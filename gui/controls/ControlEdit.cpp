/*
 * Runs a text field whose text, anchor and caret are held here and handed to a native edit when
 * there is one. Changes made through set_text and set_selection go out to that edit, while
 * store_native_text takes a text in without sending it back. With skinned_input the control draws
 * text, selection and caret itself, and a timer blinks the caret. Drawing also leaves
 * char_right_edges and scroll_x behind, so position_from_point answers for the text as last drawn.
 */
#include "gui/controls/ControlEdit.h"

#include "gui/controls/ClickInfo.h"
#include "gui/controls/ControlEditNative.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Canvas.h"
#include "gui/runtime/DeviceFacts.h"

#include <algorithm>

namespace {

// Twenty ticks a second, which on_timer counts in blink_tick.
constexpr double caret_clock_seconds = 0.05;
// The answer of "PasswordChar" when the skin leaves it out.
const wchar_t* const no_password_char = L"Hren";

constexpr int align_left = 0;
constexpr int align_right = 2;
constexpr int align_middle = 1;

}

ControlEdit::ControlEdit(Container* owner, const std::wstring& id, ControlKind kind)
    : Control(owner, id, kind)
{
    text = property_string(L"Text", std::wstring());
    // A held press becomes a context press, which opens the field's menu.
    set_gestures(true);
    read_properties();
    apply_rect();
    // reload does not come through here, so the clock outlives a replaced native edit; on_timer
    // asks the current one on each tick.
    if (native && native->skinned_input)
        start_timer(caret_clock_seconds);
}

ControlEdit::~ControlEdit() { delete native; }

void ControlEdit::read_properties()
{
    delete native;
    // Until the new one is made, the boxes of the keys that belong to code run message loops, which
    // paint this control and tick its caret clock: those skip a null native edit.
    native = nullptr;
    border_min = property_point(L"BorderMin", Point());
    border_max = property_point(L"BorderMax", border_min);
    check_unsupported_text(L"InputMode");
    caret_width = 1;
    // The order of these reads matters, since a missing key falls back on a value read earlier:
    // Readonly on Disabled, Disabled on Normal. A skin that gives Normal alone uses it for all but
    // the selection picture, which stays empty.
    normal_picture = property_picture(L"Normal", Picture());
    highlighted_picture = property_picture(L"Highlighted", normal_picture);
    disabled_picture = property_picture(L"Disabled", normal_picture);
    readonly_picture = property_picture(L"Readonly", disabled_picture);
    selection_picture = property_picture(L"Selection", Picture());
    highlighted_focused_picture = property_picture(L"HighlightedFocused", highlighted_picture);
    normal_focused_picture = property_picture(L"NormalFocused", normal_picture);
    normal_font = property_font(L"Normal", Font());
    disabled_font = property_font(L"Disabled", normal_font);
    readonly_font = property_font(L"Readonly", disabled_font);
    normal_colour = property_colour(L"Normal", Color());
    disabled_colour = property_colour(L"Disabled", normal_colour);
    readonly_colour = property_colour(L"Readonly", disabled_colour);
    selected_colour = property_colour(L"Selection", normal_colour);
    selected_focused_colour = property_colour(L"SelectionFocused", selected_colour);
    check_unsupported(L"Readonly");
    if (property_string(L"PasswordChar", no_password_char) != no_password_char)
        form()->message_box(L"PasswordChar", L"Unsupported");
    // The new edit starts without the control's state, so it is handed over below. When none can
    // be made the control still paints its background, but hit_test refuses every point.
    native = create_edit_native(*this);
    if (!native)
        return;
    native->set_position(get_position(), get_size());
    native->set_input_mode(input_mode);
    native->set_readonly(readonly);
    native->set_text(text);
    native->show(is_visible());
}

void ControlEdit::reload()
{
    Control::reload();
    // "Text" is not read again here, so the current text is what the new native edit receives.
    read_properties();
}

void ControlEdit::set_text(const std::wstring& value)
{
    // An equal text ends here without a notification, so a listener that sets the same text again
    // does not recurse.
    if (value == text)
        return;
    // Both lengths are needed because an end that sat at the end of the old text stays at the end:
    // with "abc" and the caret at 3, setting "hello" moves it to 5, while a caret at 1 stays at 1.
    const int old_length = int(text.size());
    const int new_length = int(value.size());
    text = value;
    if (native)
        native->set_text(text);
    // The window put its own selection back to the start when it took the text, so it hears the
    // control's selection even when that did not change.
    store_selection(anchor == old_length ? new_length : anchor, caret == old_length ? new_length : caret);
    if (native)
        native->set_selection(anchor, caret);
    notify_text_changed();
    invalidate();
}

// Clamped before the comparison: a shorter text must never leave caret or anchor beyond its end.
bool ControlEdit::store_selection(int new_anchor, int new_caret)
{
    const int length = int(text.size());
    new_anchor = std::clamp(new_anchor, 0, length);
    new_caret = std::clamp(new_caret, 0, length);
    if (new_anchor == anchor && new_caret == caret)
        return false;
    anchor = new_anchor;
    caret = new_caret;
    return true;
}

void ControlEdit::set_selection(int new_anchor, int new_caret)
{
    if (!store_selection(new_anchor, new_caret))
        return;
    if (native)
        native->set_selection(anchor, caret);
    invalidate();
}

void ControlEdit::delete_selection() { replace_selection(std::wstring()); }

// Replaces what lies between anchor and caret, in whichever order they stand, and collapses both
// behind the new text. With "abcdef", anchor 4, caret 1 and "X", three characters go, the text
// becomes "aXef" and both ends land on 2. Without a selection it is a plain insertion.
void ControlEdit::replace_selection(const std::wstring& with)
{
    const int from = std::min(anchor, caret);
    const int to = std::max(anchor, caret);
    const int old_anchor = anchor;
    const int old_caret = caret;
    std::wstring changed = text;
    changed.replace(size_t(from), size_t(to - from), with);
    anchor = caret = from + int(with.size());
    if (changed != text) {
        text = std::move(changed);
        notify_text_changed();
        invalidate();
    } else if (anchor != old_anchor || caret != old_caret) {
        // The same text typed over itself still moves the caret.
        invalidate();
    }
}

// Neither notifies nor repaints, so both are left to the caller. Storing the old ends again clamps
// them to the new length.
void ControlEdit::store_native_text(const std::wstring& typed)
{
    text = typed;
    store_selection(anchor, caret);
}

void ControlEdit::set_readonly(bool value)
{
    readonly = value;
    if (native)
        native->set_readonly(value);
    invalidate();
}

void ControlEdit::set_password_char(wchar_t value)
{
    password_char = value;
    invalidate();
}

Point ControlEdit::text_origin() const { return get_position() + border_min; }

// border_max is an inset from the far edge, not a coordinate: a width of 100 with borders 4 and 6
// leaves 90.
Point ControlEdit::text_size() const { return get_size() - border_min - border_max; }

std::wstring ControlEdit::shown_text() const
{
    // One password character stands for each real one, so anchor, caret and char_right_edges index
    // the shown text and the real text alike.
    return password_char ? std::wstring(text.size(), password_char) : text;
}

// From the widths of the last drawing, which a key may ask for before the first one.
int ControlEdit::width_of_first(int count) const
{
    // A count beyond the measured characters gives the width of those that were measured, and zero
    // when there are none.
    count = std::min(count, int(char_right_edges.size()));
    return count > 0 ? char_right_edges[size_t(count) - 1] : 0;
}

// Picks the gap between characters nearest to the point by comparing it with each character's
// middle. With right edges 10 and 30, an offset of 4 gives 0, 12 gives 1 and 25 gives 2.
int ControlEdit::position_from_point(Point point) const
{
    const int a = point.x - scroll_x - border_min.x - get_position().x;
    if (a < 0)
        return 0;
    // The text may have changed since the last drawing, so the loop stays within both lengths.
    const int n = std::min(int(text.size()), int(char_right_edges.size()));
    int previous = 0;
    for (int i = 0; i < n; ++i) {
        if (a < (char_right_edges[size_t(i)] + previous) / 2)
            return i;
        previous = char_right_edges[size_t(i)];
    }
    return n;
}

// Readonly wins over disabled, and disabled over hovered; text_font and text_colour also test
// readonly first, so picture and lettering agree.
const Picture& ControlEdit::background(bool focused) const
{
    if (readonly)
        return readonly_picture;
    if (!is_enabled())
        return disabled_picture;
    if (is_hovered())
        return focused ? highlighted_focused_picture : highlighted_picture;
    return focused ? normal_focused_picture : normal_picture;
}

const Font& ControlEdit::text_font() const
{
    if (readonly)
        return readonly_font;
    return is_enabled() ? normal_font : disabled_font;
}

Color ControlEdit::text_colour() const
{
    if (readonly)
        return readonly_colour;
    return is_enabled() ? normal_colour : disabled_colour;
}

void ControlEdit::paint(Canvas& canvas, Point area_origin, Point area_size)
{
    background(has_focus()).draw(canvas, get_position(), get_size());
    if (native && native->skinned_input)
        draw_text(canvas, text_font(), text_colour());
    Control::paint(canvas, area_origin, area_size);
}

// Both halves are drawn away from the caret, so it stays exactly between two characters whatever
// rounding the font's widths carry.
void ControlEdit::draw_text(Canvas& canvas, const Font& font, Color colour)
{
    const Point origin = text_origin();
    const int w = text_size().x;
    const int h = text_size().y;
    const std::wstring shown = shown_text();
    const int length = int(shown.size());
    char_right_edges.resize(shown.size());
    // Measures whole prefixes instead of adding up single characters, so each edge is where the
    // font itself ends that much text.
    for (int i = 0; i < length; ++i)
        char_right_edges[size_t(i)] = font.text_extent(shown.substr(0, size_t(i) + 1)).x;

    const int full = width_of_first(length);
    const int caret_x = width_of_first(caret);
    // scroll_x is zero or negative, and one caret width stays free on the right. With avail 100, a
    // text of 160 scrolled to -80 would end at 80, so it moves to -60; a text of 40 first gives 60
    // and is then put back to 0.
    const int avail = w - caret_width;
    if (scroll_x + full < avail)
        scroll_x = avail - full;
    if (scroll_x > 0)
        scroll_x = 0;
    // Scrolls just far enough to show the caret. With avail 100 and scroll_x -60, a caret at 30
    // gives u = -30 and scroll_x becomes -30; a caret at 170 gives 110 and scroll_x becomes -70.
    const int u = scroll_x + caret_x;
    if (u < 0)
        scroll_x = -caret_x;
    else if (u > avail)
        scroll_x += avail - u;

    const int lo = std::min(anchor, caret);
    const int hi = std::max(anchor, caret);
    const int sel_x = width_of_first(lo);
    const int sel_end = width_of_first(hi);
    const int selection_width = sel_end - sel_x;

    // The caret is drawn as part of the selection picture. Without a selection it is a strip
    // caret_width wide; at the right end of a selection it widens the picture, at the left end it
    // narrows it. A selection at 20, 30 wide, with a caret of 1 becomes 20 and 31, or 21 and 29.
    const bool caret_shown = !dragging && blink_tick < blink_period / 2 && has_focus();
    const int j = caret_shown && caret < anchor ? caret_width : 0;
    const int k = caret_shown && caret >= anchor ? caret_width : 0;
    int left = scroll_x + j + sel_x;
    int width = selection_width + k - j;
    // Cuts off what is scrolled out on the left: -10 with width 50 becomes 0 with width 40. A
    // selection wholly out of view ends with no width and is not drawn.
    if (left < 0) {
        width += left;
        left = 0;
    }
    if (left + width >= w)
        width = w - left;
    if (width > 0)
        selection_picture.draw(canvas, { origin.x + left, origin.y }, { width, h });

    const Color selection_colour = has_focus() ? selected_focused_colour : selected_colour;
    auto part = [&](int from, int to) { return shown.substr(size_t(from), size_t(to - from)); };

    const int left_width = scroll_x + caret_x;
    if (anchor < caret) {
        font.draw_text(canvas, selection_colour, part(anchor, caret), origin, { left_width, h }, align_right, align_middle);
        // The unselected rest ends where the selection begins; a selection that reaches the left
        // border leaves no room for it.
        if (selection_width < left_width)
            font.draw_text(canvas, colour, part(0, anchor), origin, { left_width - selection_width, h }, align_right,
                align_middle);
    } else {
        font.draw_text(canvas, colour, part(0, caret), origin, { left_width, h }, align_right, align_middle);
    }

    const Point right_at { origin.x + left_width, origin.y };
    const int right_width = w - left_width;
    // Mirrors the left half: the selection starts at the caret, and the rest follows
    // selection_width further on.
    if (caret < anchor) {
        font.draw_text(canvas, selection_colour, part(caret, anchor), right_at, { right_width, h }, align_left,
            align_middle);
        if (selection_width < right_width)
            font.draw_text(canvas, colour, part(anchor, length), { right_at.x + selection_width, right_at.y },
                { right_width - selection_width, h }, align_left, align_middle);
    } else {
        font.draw_text(canvas, colour, part(caret, length), right_at, { right_width, h }, align_left, align_middle);
    }
}

bool ControlEdit::hit_test(Point point)
{
    if (!native)
        return false;
    // The picture without focus decides even while the field has the focus, so gaining it does not
    // change which pixels take a tap.
    return !background(false).is_transparent_at(point, get_position(), get_size());
}

void ControlEdit::on_mouse_enter() { invalidate(); }

void ControlEdit::on_mouse_leave() { invalidate(); }

void ControlEdit::on_timer(int)
{
    if (!native || !native->skinned_input || !has_focus())
        return;
    // Repaints when the caret appears or disappears, not on every tick. With a blink_period of 20
    // it would show for ticks 0 to 9, and the repaints would come on reaching 10 and 0.
    const bool was_shown = blink_tick < blink_period / 2;
    blink_tick = (blink_tick + 1) % blink_period;
    if (was_shown != (blink_tick < blink_period / 2))
        invalidate();
}

void ControlEdit::on_focus_gained()
{
    // A field that cannot be typed into does not ask for the input panel.
    if (is_enabled() && !readonly)
        set_sip_preference(form()->get_window(), true);
    invalidate();
    if (native)
        native->focus_and_select();
}

void ControlEdit::on_focus_lost()
{
    // Tick 0 lies in the shown half, so the caret is visible as soon as the focus returns.
    if (blink_tick != 0) {
        blink_tick = 0;
        invalidate();
    }
    set_sip_preference(form()->get_window(), false);
    invalidate();
    if (native)
        native->focus_form();
}

// False also when there is no native edit to take the focus.
bool ControlEdit::set_native_focus() { return native && native->set_focus(); }

void ControlEdit::on_visible_changed(bool visible)
{
    if (native)
        native->show(visible);
}

void ControlEdit::set_rect(Point new_position, Point new_size)
{
    // The new values are passed on directly, because the control's own rectangle is updated after
    // this.
    if (native)
        native->set_position(new_position, new_size);
    Control::set_rect(new_position, new_size);
}

// set_text and replace_selection call this once text, anchor and caret are final, so a listener
// can read all three.
void ControlEdit::notify_text_changed() { on_text_changed(this); }

void ControlEdit::notify_click(const ClickInfo& info) { on_click(this, &info); }
