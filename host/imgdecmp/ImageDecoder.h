#pragma once
// Decoding a whole GIF (giflib), BMP (stb_image) or JPEG (libjpeg-turbo) file held in memory into
// RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cehost {

struct DecodedImage {
    int width { 0 };
    int height { 0 };
    // width x height pixels of red, green, blue and alpha, top row first.
    std::vector<uint8_t> rgba;
};

// Images above these limits are refused before their pixels are decoded.
constexpr int max_image_side = 10000;
constexpr int64_t max_image_pixels = int64_t(1) << 24;

// False for data in no known format, damaged data and images beyond the limits.
bool decode_image(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out);

// The decoders behind it, each given data that starts with its format's signature.
bool decode_gif(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out);
bool decode_jpeg(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out);

}
