#pragma once

#include "gui/graphics/Point.h"

#include <windows.h>

class AlphaSurface;
class Blitter;
class Picture;

// Draws the picture over [start, end): the four corners as they are, then the left, right, top
// and bottom edges and the middle stretched or tiled. Borders shrink when the area is too small;
// parts one design pixel wide become lines or fills of their colour.
void draw_nine_part(const Blitter& blitter, Point start, Point end, const Picture& picture);

// The same into an alpha surface, except that a one-pixel middle is written straight into the
// surface's pixels: the image colour with the mask value as alpha.
void draw_nine_part_alpha(const Blitter& blitter, AlphaSurface& surface, HDC mask, Point start, Point end,
                          const Picture& picture);
