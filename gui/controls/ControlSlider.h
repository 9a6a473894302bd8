#pragma once

#include "gui/controls/ControlSliderBase.h"

// The skinned slider: "Background" and "Progress" on either side of the thumb ("Track", or
// "TrackDisabled"), in one of four orientations. The part between the position-0 end and the thumb
// shows "Progress".
class ControlSlider : public ControlSliderBase {
public:
    // Where position 0 lies.
    enum Orientation : int { TOP = 0, RIGHT = 1, BOTTOM = 2, LEFT = 3 };

    ControlSlider(Container* owner, const std::wstring& id, ControlKind kind);

    int get_orientation() const { return orientation; }
    int get_track_size() const { return track_size; }

    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    void reload() override;
    double position_from_point(const Point& point) const override;
    bool drawn_alike(double a, double b) const override;

private:
    void read_properties();
    // The free travel of the thumb along the axis.
    int travel() const;

    Picture progress;
    int orientation { LEFT };
    // The thumb's extent along the axis, in pixels.
    int track_size { 0 };
};
