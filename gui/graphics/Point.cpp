/*
 * Computes on points coordinate by coordinate and writes them, like plain strings, to a byte
 * stream as text.
 */
#include "gui/graphics/Point.h"

#include "base/ByteStream.h"
#include "base/Text.h"

#include <algorithm>
#include <cstring>

Point point_max(Point a, Point b)
{
    return { std::max(a.x, b.x), std::max(a.y, b.y) };
}

Point point_min(Point a, Point b)
{
    return { std::min(a.x, b.x), std::min(a.y, b.y) };
}

Point divide_point(Point point, double d)
{
    divide_point_in_place(point, d);
    return point;
}

void divide_point_in_place(Point& point, double d)
{
    // The reciprocal is rounded before it multiplies, so this is not plain division: 49 divided by
    // 49.0 gives 0.
    double factor = 1.0 / d;
    point.x = static_cast<int>(point.x * factor);
    point.y = static_cast<int>(point.y * factor);
}

bool write_point(ByteWriter& stream, Point point)
{
    FormattedNumber x = format_int(point.x);
    FormattedNumber y = format_int(point.y);
    // A short write stops the chain, and what was already written stays in the stream.
    return stream.write(x.text, x.length) == x.length && write_c_string(stream, " ")
        && stream.write(y.text, y.length) == y.length;
}

bool write_c_string(ByteWriter& stream, const char* text)
{
    int length = int(std::strlen(text));
    return stream.write(text, length) == length;
}
