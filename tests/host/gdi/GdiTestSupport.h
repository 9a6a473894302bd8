/*
 * Gives the GDI tests a drawing surface whose pixels can be set and read directly in memory,
 * without going through GDI. The constructor creates the bitmap, selects it and fills it, and the
 * destructor undoes this in reverse, so a canvas owns its DC and bitmap for its whole lifetime.
 */
#pragma once
// A 32-bit top-down DIB section selected into a memory DC, the drawing target of most tests.
#include <windows.h>

#include <cstdint>
#include <vector>

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct DibCanvas {
    DibCanvas(int width, int height, uint32_t fill = 0)
        : width(width), height(height)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // Top-down order and unpadded 32-bit rows are what let pixel (x, y) sit at bits[y * width
        // + x].
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<uint32_t*>(memory);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
        for (int i = 0; i < width * height; ++i)
            bits[i] = fill;
    }
    ~DibCanvas()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    uint32_t& at(int x, int y) { return bits[y * width + x]; }
    // The bounding box of pixels whose colour bits differ from `background`.
    RECT ink(uint32_t background) const
    {
        // The box starts inside out, so a canvas without ink returns right and bottom as 0.
        // Otherwise right and bottom lie one past the last inked pixel.
        RECT r { width, height, 0, 0 };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((bits[y * width + x] & 0xFFFFFF) != (background & 0xFFFFFF)) {
                    r.left = x < r.left ? x : r.left;
                    r.top = y < r.top ? y : r.top;
                    r.right = x + 1 > r.right ? x + 1 : r.right;
                    r.bottom = y + 1 > r.bottom ? y + 1 : r.bottom;
                }
        return r;
    }

    int width;
    int height;
    HBITMAP bitmap { nullptr };
    HDC dc { nullptr };
    HGDIOBJ previous { nullptr };
    uint32_t* bits { nullptr };
};
