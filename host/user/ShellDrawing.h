#pragma once
// Drawing shared by the windows the host itself paints in the shell's place: message boxes, popup
// menus and menu bars.
#include <windows.h>

namespace cehost::user {

void fill(HDC dc, RECT r, COLORREF colour);
// A white box with a one-pixel black frame over the whole client area.
void paint_framed_box(HDC dc, RECT client);

}
