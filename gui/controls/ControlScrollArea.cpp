/*
 * Splits a panel between a content control and the scroll bars it needs. layout_content works out
 * the viewport from the borders read from the skin, sizes the content and shows or hides the bars.
 * place_bars then positions both bars from that stored viewport, so it has to run after
 * layout_content.
 */
#include "gui/controls/ControlScrollArea.h"

ControlScrollArea::ControlScrollArea(Container* owner, const std::wstring& name, ControlKind kind)
    : ControlPanel(owner, name, kind)
    , vertical_bar(ControlPanel::inner_container(), property_string(L"KindScroll", L""), GLOBAL_CONTROL)
    , horizontal_bar(ControlPanel::inner_container(), property_string(L"KindHScroll", L""), GLOBAL_CONTROL)
{
    vertical_bar.set_focusable(false);
    horizontal_bar.set_focusable(false);
    read_properties();
}

ControlScrollArea::~ControlScrollArea() = default;

void ControlScrollArea::read_properties()
{
    // The height and both maximum borders fall back to the value read just before them, so the
    // order of these reads matters.
    scroll_width = property_scaled_int(L"ScrollWidth", 0);
    scroll_height = property_scaled_int(L"ScrollHeight", scroll_width);
    border_min = property_point(L"BorderMin", Point {});
    border_max = property_point(L"BorderMax", border_min);
    scroll_border_min = property_point(L"ScrollBorderMin", Point {});
    scroll_border_max = property_point(L"ScrollBorderMax", scroll_border_min);
}

void ControlScrollArea::reload()
{
    ControlPanel::reload();
    read_properties();
}

void ControlScrollArea::layout_content(Control& content, Point content_size)
{
    viewport_position = get_position() + border_min;
    viewport_size = get_size() - border_min - border_max;
    const int vertical_bar_width = scroll_border_max.x + scroll_border_min.x + scroll_width;
    const int horizontal_bar_height = scroll_border_max.y + scroll_border_min.y + scroll_height;
    // The bars depend on each other, since each takes room from the other axis. In a 100x100
    // viewport with bars taking 10, content of 120x95 needs the horizontal bar, which leaves a
    // height of 90 and so calls for the vertical one too.
    bool vertical_needed = viewport_size.y < content_size.y;
    if (vertical_needed)
        viewport_size.x -= vertical_bar_width;
    const bool horizontal_needed = viewport_size.x < content_size.x;
    if (horizontal_needed)
        viewport_size.y -= horizontal_bar_height;
    // The horizontal bar may have made the viewport too short.
    if (!vertical_needed && viewport_size.y < content_size.y) {
        vertical_needed = true;
        viewport_size.x -= vertical_bar_width;
    }
    content.set_rect(viewport_position, viewport_size);
    vertical_bar.set_visible(vertical_needed);
    horizontal_bar.set_visible(horizontal_needed);
}

void ControlScrollArea::place_bars()
{
    const Point v = viewport_position;
    const Point s = viewport_size;
    vertical_bar.set_rect({ v.x + s.x + scroll_border_min.x, v.y + scroll_border_min.y },
        { scroll_width, s.y - scroll_border_max.y - scroll_border_min.y });
    horizontal_bar.set_rect({ v.x + scroll_border_min.x, v.y + s.y + scroll_border_min.y },
        { s.x - scroll_border_min.x - scroll_border_max.x, scroll_height });
}
