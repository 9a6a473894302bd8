#pragma once

class ByteWriter;

// Positions and sizes in pixels.
struct Point {
    int x { 0 };
    int y { 0 };

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
    friend Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
};

Point point_max(Point a, Point b);
Point point_min(Point a, Point b);

// Each coordinate times 1.0 / d, truncated toward zero: divide_point((7, -7), 2.0) is (3, -3).
Point divide_point(Point point, double d);
void divide_point_in_place(Point& point, double d);

// The skin reader's log lines are 8-bit text: x, one space and y in decimal, or the string without
// its NUL. False when the stream took fewer bytes.
bool write_point(ByteWriter& stream, Point point);
bool write_c_string(ByteWriter& stream, const char* text);
