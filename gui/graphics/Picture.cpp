/*
 * Gives each handle a counted share of a cached bitmap and its own copy of the four corner points.
 * The constructors register the handle with PictureCache before they load or copy, and the
 * destructor releases the entry before it signs off, because the cache map goes away with the last
 * handle. Drawing and transparency tests are passed to the bitmap along with this geometry, while
 * map_point works out its answer here, one axis at a time.
 */
#include "gui/graphics/Picture.h"

#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/PictureCache.h"

#include <algorithm>
#include <cstdint>

Picture::Picture()
{
    PictureCache::add_user();
}

Picture::Picture(const std::wstring& base_path, const std::wstring& name, bool stretch)
    : Picture()
{
    load(base_path, name, stretch, 1);
}

Picture::Picture(const Picture& other)
    : Picture()
{
    *this = other;
}

Picture& Picture::operator=(const Picture& other)
{
    // Releasing first would free the bitmap when a picture holding the last use is assigned to
    // itself.
    if (entry != other.entry) {
        reset();
        entry = other.entry;
        if (entry)
            ++entry->use_count;
    }
    origin = other.origin;
    inner_corner = other.inner_corner;
    inner_far_corner = other.inner_far_corner;
    outer_corner = other.outer_corner;
    stretched = other.stretched;
    return *this;
}

Picture::~Picture()
{
    reset();
    PictureCache::remove_user();
}

void Picture::load(const std::wstring& base_path, const std::wstring& name, bool stretch, int scale)
{
    reset();
    entry = PictureCache::find_or_load(PictureKey { base_path, name, scale });
    stretched = stretch;
    // A fresh image has no borders, the middle spans it whole; without a bitmap all four points
    // are zero.
    origin = inner_corner = {};
    BitmapRep* rep = bitmap();
    inner_far_corner = outer_corner = rep ? rep->get_size() : Point {};
}

void Picture::reset()
{
    PictureCache::release(entry);
    entry = nullptr;
}

BitmapRep* Picture::bitmap() const
{
    return entry ? entry->bitmap.get() : nullptr;
}

const PictureKey* Picture::key() const
{
    return entry ? &entry->key : nullptr;
}

Point Picture::get_border_size() const
{
    return { (inner_corner.x - origin.x) + (outer_corner.x - inner_far_corner.x),
        (inner_corner.y - origin.y) + (outer_corner.y - inner_far_corner.y) };
}

// Points from a skin are not checked against the image; outside it they would make drawing and
// hit testing sample pixels that are not there.
Point Picture::clamped(Point point) const
{
    BitmapRep* rep = bitmap();
    if (!rep)
        return point;
    // The limit itself is allowed, since far corners lie one past the last pixel: with a width of
    // 20, 25 becomes 20 and -3 becomes 0.
    Point limit = rep->get_image_size();
    return { std::clamp(point.x, 0, limit.x), std::clamp(point.y, 0, limit.y) };
}

void Picture::set_origin(Point point)
{
    origin = clamped(point);
}

void Picture::set_inner_corner(Point point)
{
    inner_corner = clamped(point);
}

void Picture::set_inner_far_corner(Point point)
{
    inner_far_corner = clamped(point);
}

void Picture::set_outer_corner(Point point)
{
    outer_corner = clamped(point);
}

void Picture::draw(Canvas& canvas, Point position, Point size) const
{
    if (BitmapRep* rep = bitmap())
        rep->draw(canvas, position, position + size, *this);
}

bool Picture::is_transparent_at(Point point, Point position, Point size) const
{
    BitmapRep* rep = bitmap();
    return rep ? rep->is_transparent_at(point, position, position + size, *this) : true;
}

Point Picture::map_point(Point point, Point position, Point size) const
{
    return { map_nine_grid_axis(point.x, position.x, position.x + size.x, origin.x, inner_corner.x,
                 inner_far_corner.x, outer_corner.x, stretched),
        map_nine_grid_axis(point.y, position.y, position.y + size.y, origin.y, inner_corner.y, inner_far_corner.y,
            outer_corner.y, stretched) };
}

// Take points 0, 4, 6, 10 drawn over 100 to 120, so the middle covers offsets 4 to 16. Coordinate
// 110 has offset 10: stretched it maps to 4 + 6 * 2 / 12 = 5, tiled to 4 + 6 % 2 = 4.
int map_nine_grid_axis(int p, int start, int end, int x0, int x1, int x2, int x3, bool stretch)
{
    if (p < start || p >= end)
        return -1;
    int o = p - start;
    int l = x1 - x0;
    if (o <= l)
        return x0 + o;
    int r = (end - start) - (x3 - x2);
    if (o >= r)
        return x3 - (end - p);
    // Here l < o < r holds, so the divisor is positive; the product is taken in 64 bits to avoid
    // overflow.
    if (stretch)
        return x1 + static_cast<int>((int64_t(o - l) * (x2 - x1)) / (r - l));
    // An empty middle would make the remainder below divide by zero.
    if (x2 == x1)
        return 0;
    return x1 + (o - l) % (x2 - x1);
}
