/*
 * Keeps a device context's clip region in step with a stack of rectangles and paints solid fills
 * through it. Each push or pop changes the stack and then applies its top again, so callers pair
 * the two calls.
 */
#include "gui/graphics/Canvas.h"

#include <windows.h>

#include <algorithm>

Canvas::Canvas(HDC hdc, Point origin, Point size)
    : device_context(hdc)
{
    clip_stack.push_back(RECT { origin.x, origin.y, origin.x + size.x, origin.y + size.y });
    apply_clip();
}

Canvas::~Canvas() = default;

void Canvas::push_clip(Point origin, Point size)
{
    const RECT& top = clip_stack.back();
    RECT clip { std::max(top.left, LONG(origin.x)), std::max(top.top, LONG(origin.y)),
        std::min(top.right, LONG(origin.x + size.x)), std::min(top.bottom, LONG(origin.y + size.y)) };
    // Disjoint rectangles give a negative size: a top spanning 0 to 100 and a push at 150 give
    // left 150, right 100, so right becomes 150.
    if (clip.right < clip.left || clip.bottom < clip.top) {
        clip.right = clip.left;
        clip.bottom = clip.top;
    }
    clip_stack.push_back(clip);
    apply_clip();
}

// The constructor's rectangle stays: popping it too would leave no clip to apply.
void Canvas::pop_clip()
{
    if (clip_stack.size() > 1)
        clip_stack.pop_back();
    apply_clip();
}

void Canvas::apply_clip()
{
    const RECT& top = clip_stack.back();
    // IntersectClipRect can only shrink the region, so without this reset a pop could not widen it
    // again.
    SelectClipRgn(device_context, nullptr);
    IntersectClipRect(device_context, top.left, top.top, top.right, top.bottom);
}

void Canvas::fill(Point origin, Point size, Color color)
{
    RECT rect { origin.x, origin.y, origin.x + size.x, origin.y + size.y };
    HBRUSH brush = CreateSolidBrush(RGB(color.red, color.green, color.blue));
    FillRect(device_context, &rect, brush);
    DeleteObject(brush);
}
