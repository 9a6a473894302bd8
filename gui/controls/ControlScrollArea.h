#pragma once

#include "gui/controls/ControlPanel.h"
#include "gui/controls/ControlScrollBar.h"

// A panel that shows a content control in a viewport inside its borders, with a vertical and a
// horizontal scroll bar beside it where the content does not fit. The bars' templates are the
// global sections its "KindScroll" and "KindHScroll" name. Whoever owns the content drives the
// bars; their on_scroll events climb through the area.
class ControlScrollArea : public ControlPanel {
public:
    ControlScrollArea(Container* owner, const std::wstring& name, ControlKind kind);
    ~ControlScrollArea() override;

    // Gives the content the viewport left inside the borders and the bars the content needs, and
    // shows exactly those bars.
    void layout_content(Control& content, Point content_size);
    // Places the bars beside and below the viewport.
    void place_bars();

    Point get_viewport_position() const { return viewport_position; }
    Point get_viewport_size() const { return viewport_size; }
    ControlScrollBar& get_vertical_bar() { return vertical_bar; }
    ControlScrollBar& get_horizontal_bar() { return horizontal_bar; }
    const ControlScrollBar& get_vertical_bar() const { return vertical_bar; }
    const ControlScrollBar& get_horizontal_bar() const { return horizontal_bar; }

    void reload() override;

private:
    void read_properties();

    Point viewport_position;
    Point viewport_size;
    int scroll_width { 0 };
    int scroll_height { 0 };
    Point border_min;
    Point border_max;
    Point scroll_border_min;
    Point scroll_border_max;
    // Destroyed horizontal first.
    ControlScrollBar vertical_bar;
    ControlScrollBar horizontal_bar;
};
