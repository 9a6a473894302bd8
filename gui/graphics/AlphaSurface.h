#pragma once

#include "gui/graphics/Point.h"
#include "gui/graphics/RowTable.h"

#include <windows.h>

#include <cstdint>

class Canvas;
class Picture;

// A 32-bit top-down image with direct pixel access: blue in the lowest byte, then green, red and
// alpha (0 transparent, 255 opaque).
class AlphaSurface {
public:
    AlphaSurface() = default;
    ~AlphaSurface();
    AlphaSurface(const AlphaSurface&) = delete;
    AlphaSurface& operator=(const AlphaSurface&) = delete;

    // Each false when the surface's memory could not be made; the surface is then empty.
    // The canvas pixels of the area, fully opaque.
    bool capture(Canvas& canvas, Point origin, Point size);
    // The picture drawn at size, its alpha from the picture's mask; with power_of_two the surface
    // is rounded up on each axis and the rest is transparent black.
    bool from_picture(const Picture& picture, Point size, bool power_of_two);
    void render_picture(const Picture& picture, Point size);
    void blit(Canvas& canvas, Point point) const;

    void fill_rows_with_pixel(Point origin, Point size, uint32_t pixel);

    Point get_size() const { return size; }
    HBITMAP get_bitmap() const { return bitmap; }
    const RowTable& get_rows() const { return rows; }
    RowTable& get_rows() { return rows; }

private:
    bool create_dib_section(Point dib_size);
    void release_bitmap();

    HBITMAP bitmap { nullptr };
    RowTable rows;
    Point size;
};
