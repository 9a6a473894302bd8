#pragma once
// The small drawing objects: solid brushes, pens and rectangular regions.
#include "host/gdi/GdiObject.h"

namespace cehost {

class Brush : public GdiObject {
public:
    Brush(COLORREF colour, bool hollow) : GdiObject(GdiKind::brush), colour(colour), hollow(hollow) {}
    COLORREF colour;
    bool hollow;
};

class Pen : public GdiObject {
public:
    Pen(int style, int width, COLORREF colour) : GdiObject(GdiKind::pen), style(style), width(width), colour(colour) {}
    int style;
    int width;
    COLORREF colour;
};

class Region : public GdiObject {
public:
    explicit Region(const RECT& rect) : GdiObject(GdiKind::region), rect(rect) {}
    RECT rect;
};

// The platform's GDI keeps coordinates within 27 bits. Nothing beyond can be seen on any target,
// and a coordinate held there plus a size held there, or a DC's origin, still fits an int.
constexpr int max_coordinate = 1 << 27;
inline int clamp_coordinate(int64_t v) { return int(v < -max_coordinate ? -max_coordinate : v > max_coordinate ? max_coordinate : v); }
inline bool within_coordinates(int64_t v) { return v >= -max_coordinate && v <= max_coordinate; }

// Rectangles with exclusive right and bottom edges.
inline bool rect_is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT intersect_rects(const RECT& a, const RECT& b);
// Edges in order and held within the coordinate range.
RECT normalised_rect(int left, int top, int right, int bottom);

}
