#pragma once

#include "gui/controls/Control.h"

// A slider or progress bar at a position between 0 and 1. A drag never moves it: it tells its
// owner where the user wants it (on_slider_drag), the owner's logic calls set_position, and every
// actual change is reported (on_changed).
class ControlSliderBase : public Control {
public:
    ControlSliderBase(Container* owner, const std::wstring& id, ControlKind kind);

    // Clamped to [0, 1]; an equal value does nothing. NaN is ignored, as it would break the range
    // that painting relies on.
    void set_position(double value);
    // The position of value between min and max; 0 when they are equal.
    void set_value(double min, double max, double value);
    // Named apart from the control's place (get_position).
    double get_slider_position() const { return position; }
    bool is_dragging() const { return dragging; }

    void on_mouse_move(Point point) override;
    // The second press of a double tap starts no drag.
    void on_primary_down(Point point, bool double_tap) override;
    void on_primary_up(Point point, bool double_tap) override;
    void reload() override;

    virtual void on_drag(double position);
    virtual void on_position_changed();
    // Whether the two positions are drawn alike, so a change from one to the other repaints
    // nothing: a position bar moves by a pixel in seconds while its owner sets it many times.
    virtual bool drawn_alike(double, double) const { return false; }
    // The position that puts the thumb's centre at the point, within [0, 1].
    virtual double position_from_point(const Point& point) const = 0;

protected:
    Picture background;
    // The thumb, while enabled and while disabled.
    Picture track;
    Picture track_disabled;

private:
    void read_pictures();

    double position { 0.0 };
    bool dragging { false };
};
