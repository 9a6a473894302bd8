#pragma once
// A view of pixel memory in one of the DIB layouts: 1, 4 and 8 bits through a palette, 16 and 32
// bits through colour masks, 24 bits as blue, green, red. Colours are 0x00RRGGBB, the order of a
// 32-bit DIB pixel. Writing keeps the bits outside the colour masks, which is how the fourth byte
// of a 32-bit pixel survives every fill and blit.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace cehost {

struct ColourMask {
    uint32_t mask { 0 };
    int shift { 0 };
    int bits { 0 };

    static ColourMask from(uint32_t mask);
    uint8_t expand(uint32_t pixel) const;
    uint32_t pack(uint8_t value) const;
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    // `top_row` is the first row of the picture; `stride` the signed byte distance to the next.
    PixelBuffer(uint8_t* top_row, int width, int height, ptrdiff_t stride, int bits_per_pixel);

    void set_masks(uint32_t red, uint32_t green, uint32_t blue);
    void set_palette(const RGBQUAD* entries, int count);

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* row(int y) const { return top + y * stride; }
    uint32_t get(int x, int y) const;
    void put(int x, int y, uint32_t rgb) const;
    // The 32-bit layout with the standard masks, which the fast paths use.
    bool is_xrgb32() const { return bits_per_pixel == 32 && red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF; }

    uint8_t* top { nullptr };
    int width { 0 };
    int height { 0 };
    ptrdiff_t stride { 0 };
    int bits_per_pixel { 32 };
    ColourMask red;
    ColourMask green;
    ColourMask blue;
    const RGBQUAD* palette { nullptr };
    int palette_size { 0 };

private:
    uint32_t nearest_index(uint32_t rgb) const;

    // Writing a whole picture through a palette asks for the same few colours over and over; the
    // search over the palette is done once per colour a slot holds. A slot's key has bit 24 set.
    // Made at the first write through a palette and shared by copies, which see the same palette:
    // a view is made for every blit and pixel read, nearly all of them without a palette.
    struct NearestColours {
        std::array<uint32_t, 256> key {};
        std::array<uint8_t, 256> value {};
    };
    mutable std::shared_ptr<NearestColours> nearest;
};

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline uint32_t colorref_to_rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF rgb_to_colorref(uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

}
