#pragma once

#include "gui/graphics/Point.h"

// What the framework asks about the device it runs on.

// True on a Smartphone, false on a Pocket PC; asked of the system once, then kept.
bool is_smartphone();
// The uncached test behind is_smartphone; logs the platform text each time.
bool detect_smartphone();

// The screen's width and height in pixels, asked afresh each time (the screen may turn).
Point get_screen_size();

// The part of the screen a form may cover: the screen less the menu bars at the top and bottom.
// With consult_sip, a raised input panel on a Pocket PC shortens it to the visible desktop.
void get_work_area(Point& origin, Point& size, bool consult_sip);

// Both coordinates times factor, truncated toward zero.
void scale_point(Point& point, double factor);
Point scale_point(const Point& point, double factor);
