#pragma once

#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlPanel.h"

class ControlScrollBar;

// One of a scroll bar's five buttons: the two end buttons, the two spaces beside the thumb, and the
// thumb. A press steps the bar once, and again every repeat interval after five intervals while
// held; the thumb follows the stylus instead. A part never raises on_click.
class ControlScrollBarPart : public ControlButton {
public:
    // A global control: its template names a section of the skin's global section, and its id is
    // empty, so the two spaces of one template never collide in the bar.
    ControlScrollBarPart(Container* owner, const std::wstring& template_name, ControlScrollBar& bar, double repeat_interval);

    void on_mouse_move(Point point) override;
    void on_primary_down(Point point, bool double_tap) override;
    void on_primary_up(Point point, bool double_tap) override;
    void on_timer(int id) override;
    void click(const ClickInfo& info) override;

private:
    ControlScrollBar& bar;
    // The stylus point less the part's top-left at the last press.
    Point grab_offset;
    int repeat_countdown { 0 };
    double repeat_interval;
};

// A skinned scroll bar: an integer position in a range with a page, shown by a thumb between two
// end buttons. Its parts come from the global templates its "KindMin", "KindMax", "KindSpace" and
// "KindTrack" name; the range and page belong to code. Every change of the position raises
// on_scroll.
class ControlScrollBar : public ControlPanel {
public:
    ControlScrollBar(Container* owner, const std::wstring& name, ControlKind kind);
    ~ControlScrollBar() override;

    // Clamped to [min, max - page].
    void set_position(int value);
    void set_range(int new_min, int new_max);
    void set_page(int new_page);

    // Named apart from the control's place (get_position).
    int get_scroll_position() const { return position; }
    int get_min() const { return min; }
    int get_max() const { return max; }
    int get_page() const { return page; }
    bool is_vertical() const { return vertical; }
    Point get_min_button_size() const { return min_button_size; }
    Point get_max_button_size() const { return max_button_size; }
    Point get_thumb_size() const { return thumb_size; }

    ControlScrollBarPart& min_part() { return min_button; }
    ControlScrollBarPart& max_part() { return max_button; }
    ControlScrollBarPart& space_before_part() { return space_before; }
    ControlScrollBarPart& space_after_part() { return space_after; }
    ControlScrollBarPart& thumb_part() { return thumb; }

    // The part's step: an end button moves by one, a space by a page, the thumb not at all.
    void step(const ControlScrollBarPart& part);
    // The thumb's top-left would go to the point: the position that puts it nearest there.
    void drag_track(const ControlScrollBarPart& part, Point point);

    // Places the parts from the position, the range and the page.
    void set_rect(Point position, Point size) override;
    void reload() override;

    virtual void notify_scroll();

private:
    void read_properties();
    void set_position(int value, bool force);
    void layout(Point position, Point size);
    // The thumb's smallest length: the fixed borders of its Normal picture along the axis.
    int thumb_minimum() const;

    Point min_button_size;
    Point max_button_size;
    Point thumb_size;
    // Destroyed in reverse: thumb, spaces, end buttons.
    ControlScrollBarPart min_button;
    ControlScrollBarPart max_button;
    ControlScrollBarPart space_before;
    ControlScrollBarPart space_after;
    ControlScrollBarPart thumb;
    int min { 0 };
    int max { 0 };
    int page { 1 };
    static constexpr int step_size = 1;
    int position { 0 };
    bool vertical { false };
};
