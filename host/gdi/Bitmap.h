#pragma once
// A bitmap: a DIB section or a device bitmap, both kept in DIB memory layout with rows padded to
// four bytes. Device bitmaps are 32-bit top-down like the screen; 1-bit device bitmaps are
// monochrome (black and white).
#include "host/gdi/GdiObject.h"
#include "host/gdi/PixelBuffer.h"

#include <vector>

namespace cehost {

class Bitmap : public GdiObject {
public:
    Bitmap() : GdiObject(GdiKind::bitmap) {}

    // Null when the size or format is unusable or the memory cannot be had.
    static std::unique_ptr<Bitmap> create(int width, int height, int bits_per_pixel, bool top_down);
    static std::unique_ptr<Bitmap> create_dib(const BITMAPINFO& info);

    PixelBuffer pixels() const;
    void fill_bitmap_info(BITMAP& out) const;

    int width { 0 };
    int height { 0 };
    int bits_per_pixel { 32 };
    bool top_down { true };
    bool dib { false };
    size_t stride { 0 };
    uint32_t masks[3] { 0xFF0000, 0xFF00, 0xFF };
    std::vector<RGBQUAD> palette;
    std::vector<uint8_t> memory;
};

// The largest bitmap the host makes; larger requests fail as if memory ran out.
constexpr int64_t max_bitmap_bytes = int64_t(256) << 20;
constexpr int max_bitmap_side = 32767;

}
