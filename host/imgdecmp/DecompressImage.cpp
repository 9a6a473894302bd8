// DecompressImageIndirect: reads the image through the caller's callback, decodes it and makes
// a DIB section of the depth asked for.
#include "host/gdi/Bitmap.h"
#include "host/imgdecmp/ImageDecoder.h"

#include <imgdecmp.h>

#include <algorithm>
#include <vector>

using namespace cehost;

namespace {

// More than any skin picture; a stream that goes on beyond it is refused.
constexpr size_t max_file_bytes = size_t(32) << 20;

// Calls the caller's function until it returns 0, appending each piece to `data`. The caller's
// buffer is used if it has a size, otherwise a local one. False means the stream went over
// max_file_bytes.
bool read_all(const DecompressImageInfo& p, std::vector<uint8_t>& data)
{
    std::vector<uint8_t> own;
    LPBYTE buffer = p.pbBuffer;
    DWORD capacity = p.dwBufferMax;
    if (!buffer || capacity == 0) {
        own.resize(4096);
        buffer = own.data();
        capacity = DWORD(own.size());
    }
    while (true) {
        DWORD got = p.pfnGetData(reinterpret_cast<LPSTR>(buffer), capacity, p.lParam);
        if (got == 0)
            return true;
        // A callback may report more than it was offered; without this limit the insert would read
        // past the buffer.
        got = std::min(got, capacity);
        if (data.size() + got > max_file_bytes)
            return false;
        data.insert(data.end(), buffer, buffer + got);
    }
}

std::vector<uint32_t> palette_for(int bits)
{
    std::vector<uint32_t> colours;
    if (bits == 1) {
        colours = { 0x000000, 0xFFFFFF };
    } else if (bits == 4) {
        colours = { 0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF };
    } else {
        // Six levels per channel in steps of 51, from 0 to 255, give 216 colours.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    colours.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
        // The last 40 places are greys from 6 (255 / 41) to 248 (10200 / 41). Black and white are
        // already in the cube, so i starts at 1 and stops short of 41.
        for (int i = 1; colours.size() < 256; ++i) {
            uint32_t grey = uint32_t(i * 255 / 41);
            colours.push_back(grey << 16 | grey << 8 | grey);
        }
    }
    return colours;
}

std::unique_ptr<Bitmap> make_bitmap(int width, int height, int bits)
{
    auto bitmap = Bitmap::create(width, height, bits, true);
    if (!bitmap)
        return nullptr;
    bitmap->dib = true;
    if (bits == 16) {
        // The device's own 16-bit layout.
        bitmap->masks[0] = 0xF800;
        bitmap->masks[1] = 0x07E0;
        bitmap->masks[2] = 0x001F;
    }
    if (bits <= 8) {
        bitmap->palette.clear();
        // RGBQUAD holds blue first, so the low byte of 0x00RRGGBB leads: 0x800000 becomes blue 0,
        // green 0, red 128.
        for (uint32_t c : palette_for(bits))
            bitmap->palette.push_back(RGBQUAD { BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0 });
    }
    return bitmap;
}

// The image at the size and depth asked for, each pixel taken from the image pixel under it.
HBITMAP picture_bitmap(const DecodedImage& image, int width, int height, int bits, COLORREF transparent_override)
{
    // Taken only now, after reading and decoding, so the caller's data callback runs without this
    // function holding the lock.
    std::lock_guard lock(gdi_lock());
    auto bitmap = make_bitmap(width, height, bits);
    if (!bitmap)
        return nullptr;
    bool override_transparent = transparent_override != CLR_INVALID;
    uint32_t transparent = colorref_to_rgb(transparent_override);
    PixelBuffer out = bitmap->pixels();
    for (int y = 0; y < height; ++y) {
        // Rounds down to a source row, which stays below image.height because y is below height:
        // from 3 rows to 6, row 5 reads 5 * 3 / 6 = 2. The product is 64-bit so that it cannot
        // overflow.
        int source_y = int(int64_t(y) * image.height / height);
        for (int x = 0; x < width; ++x) {
            int source_x = int(int64_t(x) * image.width / width);
            const uint8_t* px = &image.rgba[(size_t(source_y) * image.width + source_x) * 4];
            // Only pixels with alpha 0 take the override colour. Partly transparent ones keep
            // their own colour, and their alpha is dropped.
            uint32_t rgb = override_transparent && px[3] == 0 ? transparent : uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
            out.put(x, y, rgb);
        }
    }
    return static_cast<HBITMAP>(add_gdi_object(std::move(bitmap)));
}

}

HRESULT DecompressImageIndirect(DecompressImageInfo* p)
{
    // Past this check the result handle is cleared at once, so each later failure leaves it null.
    if (!p || !p->phBM || !p->pfnGetData)
        return E_INVALIDARG;
    *p->phBM = nullptr;
    int bits = p->iBitDepth;
    // Depth 0 asks for the device's depth, or 32 without a device context. The check below then
    // covers the device's answer as well.
    if (bits == 0)
        bits = p->hdc ? GetDeviceCaps(p->hdc, BITSPIXEL) : 32;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return E_INVALIDARG;

    std::vector<uint8_t> data;
    // A stream over the size limit is reported as lack of memory, not as a bad image.
    if (!read_all(*p, data))
        return E_OUTOFMEMORY;
    // Zero or a negative value sets no limit of the caller's own; max_image_side still applies.
    int max_width = p->iMaxWidth > 0 ? std::min(p->iMaxWidth, max_image_side) : max_image_side;
    int max_height = p->iMaxHeight > 0 ? std::min(p->iMaxHeight, max_image_side) : max_image_side;
    DecodedImage image;
    if (!decode_image(data.data(), data.size(), max_width, max_height, image))
        return E_FAIL;

    // The scale is a percentage, and values outside 1 to 1000 count as 100. At 150, a side of 33
    // becomes 49; at 50, a side of 1 would become 0 and is held at 1.
    int scale = p->iScale > 0 && p->iScale <= 1000 ? p->iScale : 100;
    int width = std::max(1, int(int64_t(image.width) * scale / 100));
    int height = std::max(1, int(int64_t(image.height) * scale / 100));
    // Scaling can multiply the pixel count by up to 100, so the final size is checked before a
    // bitmap is made.
    if (int64_t(width) * height > max_image_pixels)
        return E_FAIL;

    *p->phBM = picture_bitmap(image, width, height, bits, p->crTransparentOverride);
    if (!*p->phBM)
        return E_OUTOFMEMORY;
    // The whole picture is decoded at once, so progress is reported once, as complete; there is
    // no renderer (ppImageRender) to hand over.
    if (p->pfnImageProgress)
        p->pfnImageProgress(nullptr, TRUE, p->lParam);
    return S_OK;
}
