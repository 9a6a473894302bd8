/*
 * Converts between 0x00RRGGBB colours and pixels stored at any of the supported depths. get() and
 * put() branch on the depth: 16 and 32 bits go through the three ColourMasks, 24 bits are plain
 * bytes, and lower depths go through the palette. Masks and palette must therefore be set before
 * pixels are touched. Neither call checks its coordinates, so callers clip first.
 */
#include "host/gdi/PixelBuffer.h"

#include <bit>

namespace cehost {

// The mask's bits must be adjacent, since they are only counted: 0x07E0 gives a shift of 5 and 6
// bits. A zero mask keeps 0 bits, which expand() and pack() both turn into 0.
ColourMask ColourMask::from(uint32_t mask)
{
    ColourMask m;
    m.mask = mask;
    if (mask) {
        m.shift = std::countr_zero(mask);
        m.bits = std::popcount(mask);
    }
    return m;
}

uint8_t ColourMask::expand(uint32_t pixel) const
{
    if (bits == 0)
        return 0;
    uint32_t v = (pixel & mask) >> shift;
    // A wide channel loses its low bits: 1023 in 10 bits becomes 1023 >> 2 = 255.
    if (bits >= 8)
        return uint8_t(v >> (bits - 8));
    // Repeating the bits makes the largest value 255, so white reads back as white.
    uint32_t r = 0;
    int have = 0;
    // For the 5-bit value 16, two rounds give 16 * 32 + 16 = 528 in 10 bits, and dropping the 2
    // extra bits leaves 132.
    while (have < 8) {
        r = (r << bits) | v;
        have += bits;
    }
    return uint8_t(r >> (have - 8));
}

// Keeps the top bits of the value, undoing expand(): 132 in 5 bits is 132 >> 3 = 16 again.
uint32_t ColourMask::pack(uint8_t value) const
{
    if (bits == 0)
        return 0;
    uint32_t v = bits >= 8 ? uint32_t(value) << (bits - 8) : uint32_t(value) >> (8 - bits);
    return (v << shift) & mask;
}

PixelBuffer::PixelBuffer(uint8_t* top_row, int width, int height, ptrdiff_t stride, int bits_per_pixel)
    : top(top_row), width(width), height(height), stride(stride), bits_per_pixel(bits_per_pixel)
{
    // The default for 16 bits is 5 bits per colour; a 5-6-5 picture needs set_masks() after
    // construction.
    if (bits_per_pixel == 16)
        set_masks(0x7C00, 0x03E0, 0x001F);
    else
        set_masks(0xFF0000, 0xFF00, 0xFF);
}

void PixelBuffer::set_masks(uint32_t r, uint32_t g, uint32_t b)
{
    // A view is made for every blit and pixel read, nearly all of them of the standard layout.
    static const ColourMask standard[3] = { ColourMask::from(0xFF0000), ColourMask::from(0xFF00),
                                            ColourMask::from(0xFF) };
    if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF) {
        red = standard[0];
        green = standard[1];
        blue = standard[2];
        return;
    }
    red = ColourMask::from(r);
    green = ColourMask::from(g);
    blue = ColourMask::from(b);
}

// The entries are not copied and must outlive the view. The cache goes because its indices were
// chosen from the old palette; call this again after changing entries in place.
void PixelBuffer::set_palette(const RGBQUAD* entries, int count)
{
    palette = entries;
    palette_size = count;
    nearest.reset();
}

uint32_t PixelBuffer::get(int x, int y) const
{
    const uint8_t* r = row(y);
    switch (bits_per_pixel) {
    case 32: {
        uint32_t p = load32(r + x * 4);
        return (uint32_t(red.expand(p)) << 16) | (uint32_t(green.expand(p)) << 8) | blue.expand(p);
    }
    case 24:
        return (uint32_t(r[x * 3 + 2]) << 16) | (uint32_t(r[x * 3 + 1]) << 8) | r[x * 3];
    case 16: {
        uint32_t p = r[x * 2] | (uint32_t(r[x * 2 + 1]) << 8);
        return (uint32_t(red.expand(p)) << 16) | (uint32_t(green.expand(p)) << 8) | blue.expand(p);
    }
    default: {
        int index;
        if (bits_per_pixel == 8)
            index = r[x];
        else if (bits_per_pixel == 4)
            index = (r[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF;
        else
            index = (r[x / 8] >> (7 - (x & 7))) & 1;
        // An index past the end of the palette reads as black.
        if (index >= palette_size)
            return 0;
        const RGBQUAD& q = palette[index];
        return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    }
    }
}

void PixelBuffer::put(int x, int y, uint32_t rgb) const
{
    uint8_t* r = row(y);
    uint8_t cr = uint8_t(rgb >> 16), cg = uint8_t(rgb >> 8), cb = uint8_t(rgb);
    switch (bits_per_pixel) {
    case 32: {
        uint32_t keep = ~(red.mask | green.mask | blue.mask);
        uint32_t p = load32(r + x * 4);
        store32(r + x * 4, (p & keep) | red.pack(cr) | green.pack(cg) | blue.pack(cb));
        return;
    }
    case 24:
        r[x * 3] = cb;
        r[x * 3 + 1] = cg;
        r[x * 3 + 2] = cr;
        return;
    case 16: {
        uint32_t keep = ~(red.mask | green.mask | blue.mask);
        uint32_t p = r[x * 2] | (uint32_t(r[x * 2 + 1]) << 8);
        p = (p & keep) | red.pack(cr) | green.pack(cg) | blue.pack(cb);
        r[x * 2] = uint8_t(p);
        r[x * 2 + 1] = uint8_t(p >> 8);
        return;
    }
    default: {
        uint32_t index = nearest_index(rgb);
        if (bits_per_pixel == 8) {
            r[x] = uint8_t(index);
        } else if (bits_per_pixel == 4) {
            int shift = (x & 1) ? 0 : 4;
            // Only this pixel's half of the byte is replaced. The index is not cut to four bits,
            // so the palette must not exceed 16 entries here, nor 2 in the one-bit case below.
            r[x / 2] = uint8_t((r[x / 2] & ~(0xF << shift)) | (index << shift));
        } else {
            int shift = 7 - (x & 7);
            r[x / 8] = uint8_t((r[x / 8] & ~(1 << shift)) | (index << shift));
        }
        return;
    }
    }
}

uint32_t PixelBuffer::nearest_index(uint32_t rgb) const
{
    rgb &= 0xFFFFFF;
    if (!nearest)
        nearest = std::make_shared<NearestColours>();
    // The multiplication mixes the colour and the top 8 bits of the product pick one of the 256
    // slots: colour 1 lands in slot 158.
    uint32_t slot = (rgb * 2654435761u) >> 24;
    // Without the extra bit, black would match the zero key of a slot not yet filled. The whole
    // colour is compared, so two colours sharing a slot merely replace each other.
    if (nearest->key[slot] == (rgb | 0x1000000))
        return nearest->value[slot];
    int cr = int(rgb >> 16) & 0xFF, cg = int(rgb >> 8) & 0xFF, cb = int(rgb) & 0xFF;
    uint32_t best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < palette_size; ++i) {
        int dr = palette[i].rgbRed - cr, dg = palette[i].rgbGreen - cg, db = palette[i].rgbBlue - cb;
        int distance = dr * dr + dg * dg + db * db;
        // A strict comparison makes the lowest index win a tie. An empty palette leaves index 0.
        if (distance < best_distance) {
            best_distance = distance;
            best = uint32_t(i);
            if (distance == 0)
                break;
        }
    }
    nearest->key[slot] = rgb | 0x1000000;
    nearest->value[slot] = uint8_t(best);
    return best;
}

}
