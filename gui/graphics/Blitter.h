#pragma once

#include <windows.h>

// Copies parts of a picture's image into a destination. With a mask (white opaque, black
// transparent, the image white where the mask is black) every copy takes two steps: the mask
// ORed in, then the image ANDed; without one the image is copied with the raster operation.
class Blitter {
public:
    Blitter(HDC destination, HDC source, HDC mask, DWORD rop = SRCCOPY)
        : destination(destination)
        , source(source)
        , mask(mask)
        , rop(rop)
    {
    }

    void blit(int x, int y, int w, int h, int sx, int sy) const;
    void stretch_blit(int x, int y, int w, int h, int sx, int sy, int sw, int sh) const;
    // Nothing for empty destination or source sizes.
    void stretch(int x, int y, int w, int h, int sx, int sy, int sw, int sh) const;
    // Repeats the tile from (sx, sy) over the area, cutting the last column and row.
    void tile(int x, int y, int w, int h, int sx, int sy, int tw, int th) const;
    // A vertical line of length pixels from (x, y) in the colour of source pixel (sx, sy); nothing
    // where the mask is not fully opaque.
    void line_in_pixel_colour(int x, int y, int length, int sx, int sy) const;
    // A fill in the colour of source pixel (sx, sy); nothing where the mask is transparent.
    void fill_in_pixel_colour(int x, int y, int w, int h, int sx, int sy) const;

    HDC get_destination() const { return destination; }
    HDC get_source() const { return source; }
    HDC get_mask() const { return mask; }

private:
    HDC destination { nullptr };
    HDC source { nullptr };
    HDC mask { nullptr };
    DWORD rop { SRCCOPY };
};
