#pragma once
// How the window system lends GDI a pixel buffer of its own (a window's surface, the screen):
// a surface DC draws into caller-owned 32-bit pixels (0x00RRGGBB: blue in the lowest byte; the
// fourth byte is never written), rows `stride` bytes apart (a multiple of 4, at least width x 4),
// top row first.
//
// The DC behaves like any other: the application may select pens, brushes and fonts, set its clip
// with SelectClipRgn/IntersectClipRect and read it with GetPixel. A bitmap cannot be selected into
// it. Delete it with DeleteDC (or delete_surface_dc) before the buffer goes away.
//
// Graphics declares in <wingdi.h> the calls it implements that the platform keeps in its window
// library: FillRect, DrawTextW, LoadCursorW, LoadIconW, LoadBitmapW, SetCursor, GetCursor and
// the IDC_ and IDI_ names. <winuser.h> should not declare them again.
#include <windows.h>

#include <cstdint>

namespace cehost {

// Null when the buffer or its size is unusable.
HDC create_surface_dc(uint32_t* pixels, int width, int height, int stride_bytes);

// Points the DC at another buffer (after a resize), keeping its drawing state; the view is reset
// to origin (0, 0) and the whole buffer.
bool retarget_surface_dc(HDC dc, uint32_t* pixels, int width, int height, int stride_bytes);

// Logical (0, 0) lands on surface pixel `origin`, and nothing outside `visible` (in surface
// pixels) is drawn: for a child window inside its top-level window's surface, or to limit painting
// to an update rectangle. SelectClipRgn(dc, NULL) returns to this rectangle, never beyond it.
bool set_surface_dc_view(HDC dc, POINT origin, const RECT& visible);

bool delete_surface_dc(HDC dc);

// The buffer a surface DC draws into; null for other DCs.
uint32_t* surface_dc_pixels(HDC dc, int* width = nullptr, int* height = nullptr, int* stride_bytes = nullptr);

// The device screen's size, which GetDeviceCaps(HORZRES/VERTRES) reports; CEHOST_SCREEN (default
// 240x320) until the window system sets it (a rotation).
void set_screen_size(int width, int height);
SIZE screen_size();

// The screen's pixels per inch, which GetDeviceCaps(LOGPIXELSX/LOGPIXELSY) reports: CEHOST_DPI,
// from 48 to 600; 96 when unset, and 96 with a word on standard error when out of range.
int screen_dpi();

}
