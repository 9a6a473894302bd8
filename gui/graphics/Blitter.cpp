/*
 * Paints parts of a source image into a destination device context with GDI. The copying methods
 * branch on the mask: two raster steps with one, a single copy with the stored operation without.
 * Tiling narrows its range to the clip box and hands each cell to blit, while stretch only guards
 * the sizes before stretch_blit.
 */
#include "gui/graphics/Blitter.h"

#include <algorithm>
#include <cstdint>

void Blitter::blit(int x, int y, int w, int h, int sx, int sy) const
{
    if (mask) {
        // The OR must come first: it turns opaque pixels white, so the AND then leaves exactly the
        // image there, while white image pixels keep the destination elsewhere.
        BitBlt(destination, x, y, w, h, mask, sx, sy, SRCPAINT);
        BitBlt(destination, x, y, w, h, source, sx, sy, SRCAND);
    } else {
        BitBlt(destination, x, y, w, h, source, sx, sy, rop);
    }
}

void Blitter::stretch_blit(int x, int y, int w, int h, int sx, int sy, int sw, int sh) const
{
    if (mask) {
        StretchBlt(destination, x, y, w, h, mask, sx, sy, sw, sh, SRCPAINT);
        StretchBlt(destination, x, y, w, h, source, sx, sy, sw, sh, SRCAND);
    } else {
        StretchBlt(destination, x, y, w, h, source, sx, sy, sw, sh, rop);
    }
}

void Blitter::stretch(int x, int y, int w, int h, int sx, int sy, int sw, int sh) const
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    stretch_blit(x, y, w, h, sx, sy, sw, sh);
}

void Blitter::tile(int x, int y, int w, int h, int sx, int sy, int tw, int th) const
{
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0)
        return;
    // Only tiles that reach the destination's visible part are drawn, so a small tile over a huge
    // area from a skin costs what the screen shows, not what the area holds.
    int64_t right = int64_t(x) + w, bottom = int64_t(y) + h;
    int64_t first_x = x, first_y = y;
    RECT visible;
    if (GetClipBox(destination, &visible) != ERROR) {
        right = std::min<int64_t>(right, visible.right);
        bottom = std::min<int64_t>(bottom, visible.bottom);
        // The start moves by whole tiles to keep the pattern aligned. With x 10, tw 16 and a
        // visible left of 50, (50 - 10) / 16 * 16 is 32, so drawing starts at 42.
        if (visible.left > x)
            first_x = x + (int64_t(visible.left) - x) / tw * tw;
        if (visible.top > y)
            first_y = y + (int64_t(visible.top) - y) / th * th;
    }
    for (int64_t cx = first_x; cx < right; cx += tw) {
        for (int64_t cy = first_y; cy < bottom; cy += th)
            blit(int(cx), int(cy), int(std::min<int64_t>(tw, int64_t(x) + w - cx)),
                 int(std::min<int64_t>(th, int64_t(y) + h - cy)), sx, sy);
    }
}

void Blitter::line_in_pixel_colour(int x, int y, int length, int sx, int sy) const
{
    if (mask && GetPixel(mask, sx, sy) != RGB(255, 255, 255))
        return;
    HPEN pen = CreatePen(PS_SOLID, 0, GetPixel(source, sx, sy));
    // GDI cannot delete a selected pen, so the old one goes back before DeleteObject.
    HGDIOBJ old = SelectObject(destination, pen);
    POINT points[2] = { { x, y }, { x, y + length } };
    Polyline(destination, points, 2);
    SelectObject(destination, old);
    DeleteObject(pen);
}

void Blitter::fill_in_pixel_colour(int x, int y, int w, int h, int sx, int sy) const
{
    // Only pure black stops a fill; a grey mask pixel passes here but stops line_in_pixel_colour.
    if (mask && GetPixel(mask, sx, sy) == 0)
        return;
    RECT rect { x, y, x + w, y + h };
    HBRUSH brush = CreateSolidBrush(GetPixel(source, sx, sy));
    FillRect(destination, &rect, brush);
    DeleteObject(brush);
}
