/*
 * Holds the position of a slider and reports what the user asks for. A press or drag only raises
 * an event through on_drag; the position changes when set_position or set_value is called.
 */
#include "gui/controls/ControlSliderBase.h"

#include <cmath>

ControlSliderBase::ControlSliderBase(Container* owner, const std::wstring& id, ControlKind kind)
    : Control(owner, id, kind)
{
    read_pictures();
}

void ControlSliderBase::read_pictures()
{
    background = property_picture(L"Background", Picture());
    track = property_picture(L"Track", Picture());
    track_disabled = property_picture(L"TrackDisabled", Picture());
}

void ControlSliderBase::set_position(double value)
{
    // NaN would pass the clamp below, since every comparison made there with it is false.
    if (std::isnan(value))
        return;
    value = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    if (value == position)
        return;
    const double old = position;
    position = value;
    // The new position is already stored, so listeners can read it.
    on_position_changed();
    if (!drawn_alike(old, value))
        invalidate();
}

void ControlSliderBase::set_value(double min, double max, double value)
{
    // For 10 to 50, a value of 20 gives 0.25.
    set_position(max == min ? 0.0 : (value - min) / (max - min));
}

void ControlSliderBase::on_mouse_move(Point point)
{
    if (dragging)
        on_drag(position_from_point(point));
}

void ControlSliderBase::on_primary_down(Point point, bool double_tap)
{
    if (double_tap)
        return;
    dragging = true;
    on_drag(position_from_point(point));
}

void ControlSliderBase::on_primary_up(Point, bool) { dragging = false; }

void ControlSliderBase::reload()
{
    Control::reload();
    read_pictures();
}

void ControlSliderBase::on_drag(double value) { on_slider_drag(this, value); }

void ControlSliderBase::on_position_changed() { on_changed(this); }
