#include "host/imgdecmp/ImageDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <new>

namespace cehost {

bool decode_image(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out)
{
    out = DecodedImage {};
    if (!data || size == 0 || size > size_t(INT_MAX))
        return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels))
        return false;
    if (w <= 0 || h <= 0 || w > max_width || h > max_height || w > max_image_side || h > max_image_side ||
        int64_t(w) * h > max_image_pixels)
        return false;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels)
        return false;
    bool fits = w > 0 && h > 0 && w <= max_width && h <= max_height && int64_t(w) * h <= max_image_pixels;
    if (fits) {
        try {
            out.rgba.assign(pixels, pixels + size_t(w) * h * 4);
            out.width = w;
            out.height = h;
        } catch (const std::bad_alloc&) {
            fits = false;
        }
    }
    stbi_image_free(pixels);
    return fits;
}

}
