/*
 * Shows a window whose top edge lies 26 pixels down the screen, and gives tests the colours and
 * pixel counts to check it by. The areas in Demo.h are screen coordinates, so painting takes 26
 * off them and a tap adds 26 before it is compared. Input draws nothing itself: it changes
 * block_lit or typed and invalidates the window, and WM_PAINT redraws everything from that state.
 * open() resets the state, which belongs to the process and not to a window, and makes the picture
 * that painting needs.
 */
#include "Demo.h"

#include <wingdi.h>

#include <cstdint>
#include <string>

namespace demo {

namespace {

bool block_lit = false;
std::wstring typed;
HBITMAP picture = nullptr;

HBITMAP make_picture()
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 16;
    // A negative height stores the top row first, which the offset y * 16 + x relies on; bottom-up
    // rows would swap the two colours.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    auto* pixels = static_cast<uint8_t*>(bits);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Pixel (5, 2) lies in square (1, 0); the sum 1 is odd, so it is blue.
            COLORREF c = ((x / 4 + y / 4) % 2) ? picture_odd : picture_even;
            uint8_t* p = pixels + (y * 16 + x) * 4;
            // A 32-bit DIB pixel is blue, green, red and an unused byte, while a COLORREF has red
            // lowest.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            p[3] = 0;
        }
    return bitmap;
}

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    fill(dc, client, background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = text_area;
    OffsetRect(&text, 0, -26);
    DrawTextW(dc, L"Meloran host demo", -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (!typed.empty()) {
        RECT line = key_area;
        OffsetRect(&line, 0, -26);
        std::wstring shown = L"Key: " + typed;
        DrawTextW(dc, shown.c_str(), int(shown.size()), &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture);
    StretchBlt(dc, picture_area.left, picture_area.top - 26, 32, 32, source, 0, 0, 16, 16, SRCCOPY);
    // The picture outlives this DC, so it is deselected before the DC goes.
    SelectObject(source, old);
    DeleteDC(source);
    RECT block = block_area;
    OffsetRect(&block, 0, -26);
    fill(dc, block, block_lit ? block_on : block_off);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK demo_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, since paint() fills the whole client area.
        return 1;
    case WM_LBUTTONUP: {
        POINT pt { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) + 26 };
        if (PtInRect(&block_area, pt)) {
            block_lit = !block_lit;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_CHAR:
        // Control characters such as Enter and Backspace leave the line as it was.
        if (wparam >= 32) {
            typed = std::wstring(1, wchar_t(wparam));
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

HWND open()
{
    block_lit = false;
    typed.clear();
    if (!picture)
        picture = make_picture();
    WNDCLASSW wc {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = demo_proc;
    wc.lpszClassName = L"HostDemo";
    RegisterClassW(&wc);
    // The window fills the work area below the taskbar, as a form places itself.
    HWND hwnd = CreateWindowExW(0, L"HostDemo", L"Demo", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                                nullptr, nullptr);
    UpdateWindow(hwnd);
    return hwnd;
}

COLORREF picture_colour_at(int x, int y)
{
    // Undoes the doubling: x = 19 gives source column 4, the first of the second square.
    int sx = (x - picture_area.left) / 2, sy = (y - picture_area.top) / 2;
    return ((sx / 4 + sy / 4) % 2) ? picture_odd : picture_even;
}

int ink_in(const std::vector<uint32_t>& screen, int width, const RECT& area)
{
    // Swaps red and blue into the screenshot's 0x00RRGGBB order.
    const uint32_t paper = uint32_t(GetRValue(background)) << 16 | uint32_t(GetGValue(background)) << 8 | GetBValue(background);
    int ink = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ink += screen[size_t(y) * width + x] != paper;
    return ink;
}

}
