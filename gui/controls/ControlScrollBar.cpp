/*
 * Turns presses, held repeats and thumb drags into a clamped integer position and lays out five
 * parts to show it. A part forwards its input to the bar's step or drag_track, which go through
 * set_position; that restores the limits, raises the scroll event on a change and lays the parts
 * out again. Set the range before the page, because the page is cut to the range in force.
 */
#include "gui/controls/ControlScrollBar.h"

#include <algorithm>

namespace {

// The bar is laid out along its axis; these turn (along, across) into a point and back.
Point axis_point(bool vertical, int along, int across) { return vertical ? Point { across, along } : Point { along, across }; }

int along(bool vertical, Point point) { return vertical ? point.y : point.x; }

int across(bool vertical, Point point) { return vertical ? point.x : point.y; }

constexpr double part_repeat_interval = 0.1;
// Ticks a held part waits before it repeats: the first repeat comes on the sixth.
constexpr int repeat_delay_ticks = 5;

} // namespace

ControlScrollBarPart::ControlScrollBarPart(Container* owner, const std::wstring& template_name, ControlScrollBar& bar,
    double repeat_interval)
    : ControlButton(owner, template_name, GLOBAL_CONTROL)
    , bar(bar)
    , repeat_interval(repeat_interval)
{
    set_focusable(false);
}

void ControlScrollBarPart::on_primary_down(Point point, bool double_tap)
{
    if (repeat_interval != 0.0) {
        repeat_countdown = repeat_delay_ticks;
        start_timer(repeat_interval);
    }
    // Keeps where inside the part the stylus landed, so a drag moves the thumb along with the
    // stylus instead of jumping its top-left there.
    grab_offset = point - get_position();
    bar.step(*this);
    ControlButton::on_primary_down(point, double_tap);
}

void ControlScrollBarPart::on_primary_up(Point point, bool double_tap)
{
    stop_timer();
    ControlButton::on_primary_up(point, double_tap);
}

void ControlScrollBarPart::on_timer(int)
{
    if (!is_pressed())
        return;
    // Counts 5 down to 0 over five ticks and goes negative on the sixth; it stays negative after
    // that, so each later tick steps too while the part is held and enabled.
    --repeat_countdown;
    if (repeat_countdown < 0 && is_enabled())
        bar.step(*this);
}

void ControlScrollBarPart::on_mouse_move(Point point)
{
    ControlButton::on_mouse_move(point);
    if (is_pressed())
        bar.drag_track(*this, point - grab_offset);
}

void ControlScrollBarPart::click(const ClickInfo&) { }

ControlScrollBar::ControlScrollBar(Container* owner, const std::wstring& name, ControlKind kind)
    : ControlPanel(owner, name, kind)
    , min_button(ControlPanel::inner_container(), property_string(L"KindMin", L""), *this, part_repeat_interval)
    , max_button(ControlPanel::inner_container(), property_string(L"KindMax", L""), *this, part_repeat_interval)
    , space_before(ControlPanel::inner_container(), property_string(L"KindSpace", L""), *this, part_repeat_interval)
    , space_after(ControlPanel::inner_container(), property_string(L"KindSpace", L""), *this, part_repeat_interval)
    , thumb(ControlPanel::inner_container(), property_string(L"KindTrack", L""), *this, part_repeat_interval)
{
    read_properties();
    layout(get_position(), get_size());
}

ControlScrollBar::~ControlScrollBar() = default;

void ControlScrollBar::read_properties()
{
    vertical = property_int(L"Vertical", 0) != 0;
    const int min_length = property_scaled_int(L"MinButtonSize", 0);
    min_button_size = { min_length, min_length };
    const int max_length = property_scaled_int(L"MaxButtonSize", 0);
    max_button_size = { max_length, max_length };
    // The range and the page belong to code.
    check_unsupported(L"Min");
    check_unsupported(L"Max");
    check_unsupported(L"Page");
    // Forced, because the new direction and button sizes need a layout even when the position
    // stays the same.
    set_position(position, true);
}

void ControlScrollBar::set_position(int value) { set_position(value, false); }

void ControlScrollBar::set_position(int value, bool force)
{
    // Order matters: the page is limited by the corrected range and the position by the corrected
    // page. With 0 to 100 and a page of 25, a request for 90 ends at 75.
    max = std::max(max, min);
    page = std::clamp(page, 0, max - min);
    const int clamped = std::min(std::max(value, min), max - page);
    if (clamped != position) {
        position = clamped;
        // Listeners run with the new position stored but the parts still in their old places.
        notify_scroll();
        layout(get_position(), get_size());
    } else if (force) {
        layout(get_position(), get_size());
    }
}

void ControlScrollBar::set_range(int new_min, int new_max)
{
    if (new_min == min && new_max == max)
        return;
    min = new_min;
    max = new_max;
    set_position(position, true);
    invalidate();
}

void ControlScrollBar::set_page(int new_page)
{
    if (new_page == page)
        return;
    // A page set while the range is empty is cut to 0 and stays 0 when the range grows.
    page = new_page;
    set_position(position, true);
}

void ControlScrollBar::step(const ControlScrollBarPart& part)
{
    if (&part == &min_button)
        set_position(position - step_size);
    else if (&part == &max_button)
        set_position(position + step_size);
    else if (&part == &space_before)
        set_position(position - page);
    else if (&part == &space_after)
        set_position(position + page);
}

int ControlScrollBar::thumb_minimum() const
{
    return along(vertical, thumb.appearances()[ButtonAppearances::NORMAL].picture.get_border_size());
}

void ControlScrollBar::drag_track(const ControlScrollBarPart& part, Point point)
{
    if (&part != &thumb)
        return;
    const int m = along(vertical, min_button_size);
    const int travel = along(vertical, get_size()) - m - along(vertical, max_button_size) - thumb_minimum();
    // The inverse of the thumb placement in layout: with a travel of 80, a thumb top 40 past the
    // first button gives 0.5, the middle of the range.
    double f = travel != 0 ? static_cast<double>(along(vertical, point) - m - along(vertical, get_position())) / travel : 0.0;
    f = std::clamp(f, 0.0, 1.0);
    set_position(min + static_cast<int>((max - min) * f));
}

void ControlScrollBar::set_rect(Point new_position, Point new_size) { layout(new_position, new_size); }

void ControlScrollBar::layout(Point bar_position, Point bar_size)
{
    set_rect_without_layout(bar_position, bar_size);
    const int x = across(vertical, bar_position);
    const int y = along(vertical, bar_position);
    const int w = across(vertical, bar_size);
    const int h = along(vertical, bar_size);
    if (h <= 0) {
        // Too short for any part: none is shown or hit, rather than each keeping its old size.
        for (ControlScrollBarPart* part : { &min_button, &max_button, &space_before, &thumb, &space_after })
            part->set_rect(bar_position, Point {});
        return;
    }
    // An empty range keeps these values, so the thumb fills all the room between the end buttons.
    double v = 0.0;
    double r = 1.0;
    if (max != min) {
        v = static_cast<double>(position - min) / (max - min);
        r = static_cast<double>(page) / (max - min);
    }
    const int m = along(vertical, min_button_size);
    const int big_m = along(vertical, max_button_size);
    // Only the length along the axis is carried over; the extent across follows the bar's current
    // thickness.
    min_button_size = axis_point(vertical, m, w);
    max_button_size = axis_point(vertical, big_m, w);
    const int travel = std::max(0, h - big_m - thumb_minimum() - m);
    const int thumb_top = static_cast<int>(travel * v + (y + m));
    const int rest = static_cast<int>((1.0 - v - r) * travel);
    const int max_top = y + h - big_m;
    // The thumb takes what is left between the two spaces: its smallest length plus the page's
    // share of the travel. For a bar of 120 at 0, buttons of 10, a smallest thumb of 20, range 0
    // to 100, page 25 and position 50, it starts at 50, rest is 20 and its length is 110 - 20 - 50
    // = 40.
    thumb_size = axis_point(vertical, max_top - rest - thumb_top, w);
    min_button.set_rect(axis_point(vertical, y, x), min_button_size);
    max_button.set_rect(axis_point(vertical, max_top, x), max_button_size);
    space_before.set_rect(axis_point(vertical, y + m, x), axis_point(vertical, thumb_top - (y + m), w));
    thumb.set_rect(axis_point(vertical, thumb_top, x), thumb_size);
    space_after.set_rect(axis_point(vertical, max_top - rest, x), axis_point(vertical, rest, w));
}

void ControlScrollBar::reload()
{
    ControlPanel::reload();
    read_properties();
}

void ControlScrollBar::notify_scroll() { on_scroll(this); }
