/*
 * Draws a slider with two pictures and a thumb, and turns a stylus point back into a position.
 * Painting, the check for a visible change and the stylus calculation all rest on the same travel,
 * the bar's length less the thumb's. The position itself lives in the base class, which calls
 * position_from_point during a drag and drawn_alike after a change.
 */
#include "gui/controls/ControlSlider.h"

namespace {

// A rectangle in whole pixels; comparing two of them is how drawn_alike tells whether a change
// shows.
struct Box {
    Point position;
    Point size;

    friend bool operator==(const Box&, const Box&) = default;
};

bool is_horizontal(int orientation) { return orientation == ControlSlider::RIGHT || orientation == ControlSlider::LEFT; }

// The part of the bar between one end and the thumb, for the fraction g of the travel l.
Box fill_box(int orientation, Point p, Point s, int l, double g)
{
    const int filled = static_cast<int>(l * g);
    const int rest = static_cast<int>(l * (1.0 - g));
    switch (orientation) {
    case ControlSlider::TOP:
        return { p, { s.x, filled } };
    case ControlSlider::RIGHT:
        return { { p.x + rest, p.y }, { filled, s.y } };
    case ControlSlider::BOTTOM:
        return { { p.x, p.y + rest }, { s.x, filled } };
    default:
        return { p, { filled, s.y } };
    }
}

// What is drawn over the background: "Progress" from the position-0 end for TOP and LEFT; for
// RIGHT and BOTTOM the background from the left or top edge to the thumb, the fill of the opposite
// orientation over the rest of the travel.
Box drawn_fill(int orientation, Point p, Point s, int l, double f)
{
    if (orientation == ControlSlider::TOP || orientation == ControlSlider::LEFT)
        return fill_box(orientation, p, s, l, f);
    // With a travel of 80 and RIGHT at 0.25, the background covers the left 60 pixels, which is
    // just where the thumb begins.
    return fill_box(orientation == ControlSlider::RIGHT ? ControlSlider::LEFT : ControlSlider::TOP, p, s, l, 1.0 - f);
}

// The thumb at position f.
Box thumb_box(int orientation, Point p, Point s, int l, int t, double f)
{
    // The travel already leaves out the thumb, so at both ends of the range it stays flush with
    // the bar's edge.
    switch (orientation) {
    case ControlSlider::TOP:
        return { { p.x, p.y + static_cast<int>(l * f) }, { s.x, t } };
    case ControlSlider::RIGHT:
        return { { p.x + static_cast<int>(l * (1.0 - f)), p.y }, { t, s.y } };
    case ControlSlider::BOTTOM:
        return { { p.x, p.y + static_cast<int>(l * (1.0 - f)) }, { s.x, t } };
    default:
        return { { p.x + static_cast<int>(l * f), p.y }, { t, s.y } };
    }
}

} // namespace

ControlSlider::ControlSlider(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlSliderBase(owner, id, kind)
{
    read_properties();
}

void ControlSlider::read_properties()
{
    orientation = property_int(L"Orientation", LEFT);
    progress = property_picture(L"Progress", Picture());
    track_size = property_scaled_int(L"TrackSize", 0);
}

void ControlSlider::reload()
{
    ControlSliderBase::reload();
    read_properties();
}

int ControlSlider::travel() const
{
    return (is_horizontal(orientation) ? get_size().x : get_size().y) - track_size;
}

double ControlSlider::position_from_point(const Point& point) const
{
    const Point p = get_position();
    const Point s = get_size();
    // Half the thumb is taken off so that its centre, not its edge, goes to the stylus. For LEFT
    // at x 0, width 100 and a thumb of 20, a point at 30 gives 20 / 80 = 0.25.
    const int half = track_size / 2;
    int distance;
    switch (orientation) {
    case TOP:
        distance = point.y - half - p.y;
        break;
    case RIGHT:
        distance = p.x + s.x - half - point.x;
        break;
    case BOTTOM:
        distance = p.y + s.y - half - point.y;
        break;
    case LEFT:
        distance = point.x - half - p.x;
        break;
    default:
        return 0.0;
    }
    const int l = travel();
    if (l == 0)
        return 0.0;
    const double f = static_cast<double>(distance) / l;
    return f < 0.0 ? 0.0 : f > 1.0 ? 1.0 : f;
}

bool ControlSlider::drawn_alike(double a, double b) const
{
    // Paint ignores the position for such an orientation, so no change of it can show.
    if (orientation < TOP || orientation > LEFT)
        return true;
    const Point p = get_position();
    const Point s = get_size();
    const int l = travel();
    // Uses the same boxes as paint; anything else there that came to depend on the position would
    // have to be compared here too, or it would not be repainted. With a travel of 80, LEFT at
    // 0.251 and 0.26 both give 20 pixels.
    return drawn_fill(orientation, p, s, l, a) == drawn_fill(orientation, p, s, l, b)
        && thumb_box(orientation, p, s, l, track_size, a) == thumb_box(orientation, p, s, l, track_size, b);
}

void ControlSlider::paint(Canvas& canvas, Point area_origin, Point area_size)
{
    const Point p = get_position();
    const Point s = get_size();
    if (orientation < TOP || orientation > LEFT) {
        background.draw(canvas, p, s);
        Control::paint(canvas, area_origin, area_size);
        return;
    }
    const int l = travel();
    const double f = get_slider_position();
    const Box fill = drawn_fill(orientation, p, s, l, f);
    if (orientation == TOP || orientation == LEFT) {
        background.draw(canvas, p, s);
        progress.draw(canvas, fill.position, fill.size);
    } else {
        progress.draw(canvas, p, s);
        background.draw(canvas, fill.position, fill.size);
    }
    const Box thumb = thumb_box(orientation, p, s, l, track_size, f);
    (is_enabled() ? track : track_disabled).draw(canvas, thumb.position, thumb.size);
    Control::paint(canvas, area_origin, area_size);
}
