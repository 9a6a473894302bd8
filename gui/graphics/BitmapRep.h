#pragma once

#include "gui/graphics/Point.h"

#include <windows.h>

#include <memory>
#include <vector>

class AlphaSurface;
class Canvas;
class Picture;
struct PictureKey;

// The shared image behind Picture handles: the image bitmap, an optional mask (white opaque,
// black transparent), the size as loaded and the skin scale. At a scale other than 1 the
// "name_x<scale>" files are preferred; otherwise the plain image is stretched once, at load.
// Masks are "name_1", or else the grey alpha mask "name_8", which makes the picture blend.
class BitmapRep {
public:
    explicit BitmapRep(const PictureKey& key);
    ~BitmapRep();
    BitmapRep(const BitmapRep&) = delete;
    BitmapRep& operator=(const BitmapRep&) = delete;

    bool is_valid() const { return image != nullptr; }

    // Draws over [start, end) with the picture's geometry: blended through an alpha surface for
    // an alpha mask, else nine-part with the mask.
    void draw(Canvas& canvas, Point start, Point end, const Picture& picture) const;
    // Outside the drawing, or where the mask is black.
    bool is_transparent_at(Point point, Point start, Point end, const Picture& picture) const;

    HBITMAP get_image() const { return image; }
    HBITMAP get_mask() const { return mask; }
    bool is_alpha() const { return alpha; }
    int get_scale() const { return scale; }
    // The size of the file as loaded, before any stretching.
    Point get_size() const { return { width, height }; }
    // The size of the bitmap drawn from.
    Point get_image_size() const { return image_size; }

private:
    // A blending picture drawn at one size with one geometry. Rendering it is most of the cost of
    // drawing it, and a form redraws the same few every time a part of it changes.
    struct Rendered {
        Point origin;
        Point inner_corner;
        Point inner_far_corner;
        Point outer_corner;
        bool stretched;
        Point size;
        std::unique_ptr<AlphaSurface> surface;
    };
    static constexpr size_t rendered_kept = 4;

    const AlphaSurface* rendered_at(const Picture& picture, Point size) const;
    bool load_image_and_mask(const PictureKey& key);
    void stretch_to_scale(HDC dc, double factor);
    void keep_loaded();

    int width { 0 };
    int height { 0 };
    HBITMAP image { nullptr };
    HBITMAP loaded_image { nullptr };
    HBITMAP mask { nullptr };
    HBITMAP loaded_mask { nullptr };
    bool alpha { false };
    int scale { 1 };
    Point image_size;
    // The most recently drawn first.
    mutable std::vector<Rendered> rendered;
};
