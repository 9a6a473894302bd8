/*
 * Fills rectangles with a brush made and deleted per call; the framed box is two such fills.
 */
#include "host/user/ShellDrawing.h"

namespace cehost::user {

void fill(HDC dc, RECT r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void paint_framed_box(HDC dc, RECT client)
{
    fill(dc, client, RGB(0, 0, 0));
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    fill(dc, inner, RGB(255, 255, 255));
}

}
