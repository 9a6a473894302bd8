/*
 * Draws a picture from nine pieces, so that its borders keep their size while the rest fills the
 * area. draw_parts first fits the borders to the area, then places corners, edges and the middle
 * through the blitter. The plain and the alpha variant share it and differ only in the callback
 * that fills a one-colour middle.
 */
#include "gui/graphics/NinePart.h"

#include "gui/graphics/AlphaSurface.h"
#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/Blitter.h"
#include "gui/graphics/Picture.h"

namespace {

// Shrinks two borders to fit the drawn length; the odd pixel comes off the far border.
void fit_borders(int& near, int& far, int drawn)
{
    // The overlap of the two borders. Borders of 10 and 10 on a length of 15 overlap by 5 and
    // become 8 and 7.
    int t = near + far - drawn;
    if (t <= 0)
        return;
    near -= t / 2;
    far -= (t + 1) / 2;
    // A border that went below zero passes its deficit to the other: 2 and 20 on a length of 10
    // become -4 and 14, then 0 and 10.
    if (near < 0) {
        far += near;
        near = 0;
    }
    if (far < 0) {
        near += far;
        far = 0;
    }
}

template<typename FillMiddle>
void draw_parts(const Blitter& b, Point start, Point end, const Picture& picture, FillMiddle fill_middle)
{
    const Point p0 = picture.get_origin();
    const Point p1 = picture.get_inner_corner();
    const Point p2 = picture.get_inner_far_corner();
    const Point p3 = picture.get_outer_corner();
    // One design pixel covers k by k bitmap pixels, so the tests for one-pixel parts below compare
    // with k.
    const int k = picture.bitmap() ? picture.bitmap()->get_scale() : 1;
    const int x0 = start.x, y0 = start.y, x1 = end.x, y1 = end.y;

    int l = p1.x - p0.x, r = p3.x - p2.x, t = p1.y - p0.y, bottom = p3.y - p2.y;
    fit_borders(l, r, x1 - x0);
    fit_borders(t, bottom, y1 - y0);

    if (l > 0 && t > 0)
        b.blit(x0, y0, l, t, p0.x, p0.y);
    // The right and bottom pieces are measured back from the outer corner, so a shrunken border
    // loses its inner pixels and keeps the outer ones.
    if (r > 0 && t > 0)
        b.blit(x1 - r, y0, r, t, p3.x - r, p0.y);
    if (l > 0 && bottom > 0)
        b.blit(x0, y1 - bottom, l, bottom, p0.x, p3.y - bottom);
    if (r > 0 && bottom > 0)
        b.blit(x1 - r, y1 - bottom, r, bottom, p3.x - r, p3.y - bottom);

    const int mw = x1 - x0 - l - r, mh = y1 - y0 - t - bottom;
    const int sw = p2.x - p1.x, sh = p2.y - p1.y;
    auto part = [&](int x, int y, int w, int h, int sx, int sy, int source_w, int source_h) {
        if (picture.is_stretched())
            b.stretch(x, y, w, h, sx, sy, source_w, source_h);
        else
            b.tile(x, y, w, h, sx, sy, source_w, source_h);
    };

    // A source piece of k by k pixels counts as a single colour: its first pixel is sampled and
    // drawn k times side by side, with no stretching or tiling.
    if (l == k && sh == k) {
        for (int i = 0; i < k; ++i)
            b.line_in_pixel_colour(x0 + i, y0 + t, mh, p0.x, p0.y + t);
    } else {
        part(x0, y0 + t, l, mh, p0.x, p0.y + t, l, sh);
    }
    if (r == k && sh == k) {
        for (int i = 0; i < k; ++i)
            b.line_in_pixel_colour(x1 - r + i, y0 + t, mh, p3.x - r, p0.y + t);
    } else {
        part(x1 - r, y0 + t, r, mh, p3.x - r, p0.y + t, r, sh);
    }
    if (sw == k && t == k) {
        for (int i = 0; i < k; ++i)
            b.fill_in_pixel_colour(x0 + l, y0 + i, mw, 1, p0.x + l, p0.y);
    } else {
        part(x0 + l, y0, mw, t, p0.x + l, p0.y, sw, t);
    }
    if (sw == k && bottom == k) {
        for (int i = 0; i < k; ++i)
            b.fill_in_pixel_colour(x0 + l, y1 - bottom + i, mw, 1, p0.x + l, p3.y - bottom);
    } else {
        part(x0 + l, y1 - bottom, mw, bottom, p0.x + l, p3.y - bottom, sw, bottom);
    }
    // Only the middle goes through the callback; the size test uses the picture's own middle, not
    // the drawn one.
    if (sw == k && sh == k)
        fill_middle(x0 + l, y0 + t, mw, mh, p1.x, p1.y);
    else
        part(x0 + l, y0 + t, mw, mh, p1.x, p1.y, sw, sh);
}

}

void draw_nine_part(const Blitter& blitter, Point start, Point end, const Picture& picture)
{
    draw_parts(blitter, start, end, picture, [&](int x, int y, int w, int h, int sx, int sy) {
        blitter.fill_in_pixel_colour(x, y, w, h, sx, sy);
    });
}

void draw_nine_part_alpha(const Blitter& blitter, AlphaSurface& surface, HDC mask, Point start, Point end,
                          const Picture& picture)
{
    draw_parts(blitter, start, end, picture, [&](int x, int y, int w, int h, int sx, int sy) {
        COLORREF colour = GetPixel(blitter.get_source(), sx, sy);
        // The lowest byte of the mask pixel serves as alpha; without a mask the fill is opaque.
        uint32_t alpha = mask ? GetPixel(mask, sx, sy) & 0xFF : 255;
        // Alpha goes into the highest byte, then red, green and blue: alpha 0x80 with red 0x10,
        // green 0x20 and blue 0x30 gives 0x80102030. The colour is not multiplied by alpha here.
        uint32_t pixel = alpha << 24 | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
        surface.fill_rows_with_pixel({ x, y }, { w, h }, pixel);
    });
}
