#pragma once
// A small program of the device for the host's own tests: a window with a line of text, a
// picture and a block that a tap turns green; a typed character shows in a second line.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace demo {

constexpr RECT text_area { 10, 40, 230, 60 };
constexpr RECT key_area { 10, 64, 230, 84 };
constexpr RECT picture_area { 10, 100, 42, 132 }; // a 16x16 checkerboard drawn twice as large
constexpr RECT block_area { 150, 100, 190, 140 };
constexpr COLORREF background = RGB(255, 255, 255);
constexpr COLORREF block_off = RGB(128, 128, 128);
constexpr COLORREF block_on = RGB(0, 200, 0);
// The colours of the picture's squares of 4x4 source pixels.
constexpr COLORREF picture_even = RGB(255, 0, 0);
constexpr COLORREF picture_odd = RGB(0, 0, 255);

HWND open();
// The picture's colour at a screen point inside picture_area.
COLORREF picture_colour_at(int x, int y);
// The pixels of `area` in a screenshot (0x00RRGGBB) that are not the background.
int ink_in(const std::vector<uint32_t>& screen, int width, const RECT& area);

}
