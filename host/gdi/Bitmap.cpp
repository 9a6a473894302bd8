/*
 * Makes zero-filled bitmaps in DIB memory layout and lends views of their pixels. create checks
 * size and depth and sets default masks and palette; create_dib translates a BITMAPINFO, leaves
 * allocation to create, then replaces masks or palette with those from the header. pixels turns
 * either row order into a view whose first row is the top one.
 */
#include "host/gdi/Bitmap.h"

#include <new>

namespace cehost {

std::unique_ptr<Bitmap> Bitmap::create(int width, int height, int bits_per_pixel, bool top_down)
{
    if (width <= 0 || height <= 0 || width > max_bitmap_side || height > max_bitmap_side)
        return nullptr;
    switch (bits_per_pixel) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return nullptr;
    }
    // Bits rounded up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes. The 64-bit type matters for the product below, which can pass 4 GB at
    // the largest sides.
    int64_t stride = ((int64_t(width) * bits_per_pixel + 31) / 32) * 4;
    if (stride * height > max_bitmap_bytes)
        return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bits_per_pixel = bits_per_pixel;
    bitmap->top_down = top_down;
    bitmap->stride = size_t(stride);
    // Five bits for each channel, until create_dib puts in a header's own masks.
    if (bits_per_pixel == 16) {
        bitmap->masks[0] = 0x7C00;
        bitmap->masks[1] = 0x03E0;
        bitmap->masks[2] = 0x001F;
    }
    try {
        bitmap->memory.assign(size_t(stride * height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (bits_per_pixel == 1)
        bitmap->palette = { RGBQUAD { 0, 0, 0, 0 }, RGBQUAD { 255, 255, 255, 0 } };
    return bitmap;
}

std::unique_ptr<Bitmap> Bitmap::create_dib(const BITMAPINFO& info)
{
    const BITMAPINFOHEADER& h = info.bmiHeader;
    // The colour table follows the header at biSize; the largest header the platform knows is
    // the 124-byte fifth version.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124 || h.biPlanes > 1 || h.biHeight == INT32_MIN)
        return nullptr;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
        return nullptr;
    // INT32_MIN was refused above because it has no positive counterpart. A height of 0 is left
    // for create to refuse.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto bitmap = create(h.biWidth, height, h.biBitCount, h.biHeight < 0);
    if (!bitmap)
        return nullptr;
    bitmap->dib = true;
    // The colour table follows the header at the size the header states.
    const uint8_t* table = reinterpret_cast<const uint8_t*>(&info) + h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        // Headers of 52 bytes and more hold the masks themselves, at byte 40.
        const uint8_t* masks = h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(&info) + 40 : table;
        for (int i = 0; i < 3; ++i)
            bitmap->masks[i] = load32(masks + 4 * i);
        if (!bitmap->masks[0] || !bitmap->masks[1] || !bitmap->masks[2])
            return nullptr;
    } else if (h.biBitCount <= 8) {
        // A biClrUsed of 0, or one above the depth's maximum, means the full table: 8 bits give
        // 256 entries, but 16 with biClrUsed 16. The resize also replaces the black and white that
        // create gives 1-bit bitmaps.
        uint32_t count = 1u << h.biBitCount;
        if (h.biClrUsed && h.biClrUsed < count)
            count = h.biClrUsed;
        bitmap->palette.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(&bitmap->palette[i], table + 4 * i, 4);
    }
    return bitmap;
}

PixelBuffer Bitmap::pixels() const
{
    uint8_t* base = const_cast<uint8_t*>(memory.data());
    ptrdiff_t s = ptrdiff_t(stride);
    // Bottom-up rows are walked backwards from the last one in memory, which is the top of the
    // picture: with height 3 and stride 12 the view starts at byte 24 and steps by -12.
    PixelBuffer buffer(top_down ? base : base + s * (height - 1), width, height, top_down ? s : -s, bits_per_pixel);
    buffer.set_masks(masks[0], masks[1], masks[2]);
    buffer.set_palette(palette.data(), int(palette.size()));
    return buffer;
}

void Bitmap::fill_bitmap_info(BITMAP& out) const
{
    out.bmType = 0;
    out.bmWidth = width;
    out.bmHeight = height;
    out.bmWidthBytes = LONG(stride);
    out.bmPlanes = 1;
    out.bmBitsPixel = WORD(bits_per_pixel);
    // Only DIB sections reveal their memory; a device bitmap reports null.
    out.bmBits = dib ? const_cast<uint8_t*>(memory.data()) : nullptr;
}

}
