/*
 * Rectangle arithmetic with exclusive right and bottom edges: intersecting two rectangles, and
 * ordering and clamping edges.
 */
#include "host/gdi/DrawingObjects.h"

#include <algorithm>

namespace cehost {

RECT intersect_rects(const RECT& a, const RECT& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    // Rectangles that don't overlap give crossed edges, replaced here by one plain empty form.
    if (rect_is_empty(r))
        r = RECT { 0, 0, 0, 0 };
    return r;
}

RECT normalised_rect(int left, int top, int right, int bottom)
{
    return RECT { clamp_coordinate(std::min(left, right)), clamp_coordinate(std::min(top, bottom)),
                  clamp_coordinate(std::max(left, right)), clamp_coordinate(std::max(top, bottom)) };
}

}
