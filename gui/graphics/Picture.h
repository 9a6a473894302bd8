#pragma once

#include "gui/graphics/Point.h"

#include <string>

class BitmapRep;
class Canvas;
struct PictureCacheEntry;
struct PictureKey;

// A cheap handle to a shared skin image plus its nine-part geometry, in bitmap pixels: origin P0,
// inner border corner P1, inner far corner P2, outer corner P3. P1 - P0 are the left and top
// borders, P3 - P2 the right and bottom borders, P2 - P1 the middle. The stretch flag stretches the
// edges and the middle; otherwise they are tiled.
class Picture {
public:
    Picture();
    // Loads at scale 1.
    Picture(const std::wstring& base_path, const std::wstring& name, bool stretch);
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    ~Picture();

    // Always leaves an entry, also when the image failed to load: test bitmap()->is_valid().
    void load(const std::wstring& base_path, const std::wstring& name, bool stretch, int scale);
    void reset();

    BitmapRep* bitmap() const;
    // What the image was loaded by; null for an empty picture.
    const PictureKey* key() const;

    Point get_size() const { return outer_corner - origin; }
    // The smallest size at which the borders are drawn whole.
    Point get_border_size() const;

    // The setters clamp each point to the bitmap, so drawing and hit testing never read outside it.
    void set_origin(Point point);
    void set_inner_corner(Point point);
    void set_inner_far_corner(Point point);
    void set_outer_corner(Point point);
    void set_stretch(bool stretch) { stretched = stretch; }

    Point get_origin() const { return origin; }
    Point get_inner_corner() const { return inner_corner; }
    Point get_inner_far_corner() const { return inner_far_corner; }
    Point get_outer_corner() const { return outer_corner; }
    bool is_stretched() const { return stretched; }

    void draw(Canvas& canvas, Point position, Point size) const;
    bool is_transparent_at(Point point, Point position, Point size) const;
    // The bitmap pixel the drawing shows at a point; -1 on an axis where the point lies outside.
    Point map_point(Point point, Point position, Point size) const;

private:
    Point clamped(Point point) const;

    PictureCacheEntry* entry { nullptr };
    Point origin;
    Point inner_corner;
    Point inner_far_corner;
    Point outer_corner;
    bool stretched { false };
};

// Maps drawn coordinate p of a picture drawn over [start, end) back to a bitmap coordinate, given
// the picture coordinates x0..x3 of P0..P3 on this axis; -1 outside the drawing.
int map_nine_grid_axis(int p, int start, int end, int x0, int x1, int x2, int x3, bool stretch);
