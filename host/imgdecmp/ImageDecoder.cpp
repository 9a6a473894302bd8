/*
 * Chooses a decoder by the first bytes of the data, not by a file name, and clears the result on
 * failure. BMP is handled here through stb_image: the header is checked first, then the pixels are
 * decoded and copied into the caller's vector.
 */
#include "host/imgdecmp/ImageDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <new>

namespace cehost {

namespace {

bool decode_bmp(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out)
{
    // stb_image takes the length as an int.
    if (size > size_t(INT_MAX))
        return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels))
        return false;
    // A top-down BMP stores its height negative, and the header query passes it through as read;
    // the decoder itself flips by the sign, so only the size checks need the magnitude.
    if (h < 0 && h != INT_MIN)
        h = -h;
    // A height of INT_MIN can't be negated, so it arrives here still negative and is refused.
    if (w <= 0 || h <= 0 || w > max_width || h > max_height || w > max_image_side || h > max_image_side ||
        int64_t(w) * h > max_image_pixels)
        return false;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels)
        return false;
    // The load wrote w and h anew, so the limits are applied again before they size the copy.
    bool ok = w > 0 && h > 0 && w <= max_width && h <= max_height && int64_t(w) * h <= max_image_pixels;
    if (ok) {
        try {
            // The exception is caught here so that the buffer of stb_image is still freed below.
            out.rgba.assign(pixels, pixels + size_t(w) * h * 4);
            out.width = w;
            out.height = h;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    stbi_image_free(pixels);
    return ok;
}

}

bool decode_image(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out)
{
    out = DecodedImage {};
    if (!data || size < 4)
        return false;
    bool ok = false;
    if (data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8')
        ok = decode_gif(data, size, max_width, max_height, out);
    else if (data[0] == 0xFF && data[1] == 0xD8)
        ok = decode_jpeg(data, size, max_width, max_height, out);
    else if (data[0] == 'B' && data[1] == 'M')
        ok = decode_bmp(data, size, max_width, max_height, out);
    // A decoder may fail after filling part of the pixels; the caller gets an empty image instead.
    if (!ok)
        out = DecodedImage {};
    return ok;
}

}
