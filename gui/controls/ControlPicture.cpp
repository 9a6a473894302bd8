/*
 * Draws a single skin picture inside the control's rectangle. The constructor and reload read the
 * picture and its alignment through one shared helper, and set_picture can replace the image in
 * between. Painting works everything out afresh from the current size, so no layout is stored.
 */
#include "gui/controls/ControlPicture.h"

#include "gui/controls/ButtonKeywords.h"
#include "gui/runtime/DeviceFacts.h"

#include <algorithm>

ControlPicture::ControlPicture(Container* owner, const std::wstring& name, ControlKind kind)
    : ControlButton(owner, name, kind)
{
    set_focusable(false);
    read_picture_properties();
}

ControlPicture::~ControlPicture() = default;

void ControlPicture::read_picture_properties()
{
    h_alignment = 1;
    v_alignment = 1;
    parse_keyword(property_string(L"PictureHAlignment", L""), HAlignment, h_alignment);
    parse_keyword(property_string(L"PictureVAlignment", L""), VAlignment, v_alignment);
    // The current picture is handed in as the fallback, unlike the alignments, which restart from
    // centre.
    picture = property_picture(L"Picture", picture);
}

void ControlPicture::set_picture(const Picture& value)
{
    picture = value;
    invalidate();
}

namespace {

// Where the drawn extent starts on one axis: 1 centres, 2 puts it at the far side.
int aligned_offset(int alignment, int room, int drawn)
{
    if (alignment == 1)
        return (room - drawn) / 2;
    if (alignment == 2)
        return room - drawn;
    return 0;
}

} // namespace

void ControlPicture::paint(Canvas& canvas, Point, Point)
{
    const Point extent = picture.get_size();
    if (extent.x == 0 || extent.y == 0)
        return;
    const Point size = get_size();
    double sx = 1.0;
    double sy = 1.0;
    if (size.x < extent.x)
        sx = static_cast<double>(size.x) / extent.x;
    if (size.y < extent.y)
        sy = static_cast<double>(size.y) / extent.y;
    // The smaller factor keeps the proportions: 200x100 in a 100x80 control gives 0.5 and 1.0, so
    // it is drawn 100x50, 15 down when centred.
    const Point drawn = scale_point(extent, std::min(sx, sy));
    const Point origin = get_position()
        + Point { aligned_offset(h_alignment, size.x, drawn.x), aligned_offset(v_alignment, size.y, drawn.y) };
    picture.draw(canvas, origin, drawn);
}

bool ControlPicture::hit_test(Point) { return false; }

void ControlPicture::reload()
{
    ControlButton::reload();
    read_picture_properties();
}
