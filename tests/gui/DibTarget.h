#pragma once
// A 32-bit top-down DIB selected into a memory DC: a drawing target whose pixels a test reads.
#include <windows.h>

#include <cstdint>
#include <cstring>

class DibTarget {
public:
    // Every pixel starts as fill (0xRRGGBB) with the fourth byte 0xFF.
    DibTarget(int width, int height, uint32_t fill = 0x000000)
        : w(width)
        , h(height)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<uint8_t*>(memory);
        memory_dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(memory_dc, bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set(x, y, fill);
    }
    DibTarget(const DibTarget&) = delete;
    DibTarget& operator=(const DibTarget&) = delete;
    ~DibTarget()
    {
        SelectObject(memory_dc, previous);
        DeleteDC(memory_dc);
        DeleteObject(bitmap);
    }

    HDC dc() const { return memory_dc; }
    int width() const { return w; }
    int height() const { return h; }
    // 0xRRGGBB, the fourth byte left out.
    uint32_t at(int x, int y) const { return word_at(x, y) & 0xFFFFFF; }
    // The whole 32-bit word: alpha (or the fourth byte) in bits 24 to 31.
    uint32_t word_at(int x, int y) const
    {
        uint32_t value;
        std::memcpy(&value, bits + (size_t(y) * w + x) * 4, 4);
        return value;
    }
    void set(int x, int y, uint32_t rgb)
    {
        const uint32_t value = rgb | 0xFF000000u;
        std::memcpy(bits + (size_t(y) * w + x) * 4, &value, 4);
    }

private:
    int w;
    int h;
    HBITMAP bitmap { nullptr };
    HDC memory_dc { nullptr };
    HGDIOBJ previous { nullptr };
    uint8_t* bits { nullptr };
};
