#pragma once

#include "gui/graphics/ByteSink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct PngHeader {
    uint32_t width { 0 };
    uint32_t height { 0 };
    int bit_depth { 0 };
    int color_type { 0 };
    int compression_method { 0 };
    int filter_method { 0 };
    int interlace_method { 0 };
};

// Decodes a whole PNG file held in memory into 8-bit red, green, blue and alpha per pixel, rows
// top to bottom. Supported: greyscale 1 and 8 bits, RGB 8 and 16, palette 4 and 8, greyscale with
// alpha 8, RGB with alpha 8; non-interlaced and Adam7 (interlaced 1-bit greyscale and 4-bit palette
// images keep their size but give no pixels, and so do images of any other interlace method). A
// palette image's tRNS chunk lists up to three fully transparent palette indices. Pixels the data
// never reaches stay transparent black.
class PngDecoder : public ByteSink {
public:
    // Larger images are refused, as the platform's image decompressor refuses them.
    static constexpr uint32_t max_side = 10000;

    PngDecoder();
    ~PngDecoder() override;

    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // -1 for a wrong signature or a malformed PLTE chunk; 1 otherwise, also when nothing could be
    // decoded: test width() and height() afterwards.
    int decode(const uint8_t* data, size_t length);

    int width() const { return image_width; }
    int height() const { return image_height; }
    const uint8_t* rgba() const { return image.get(); }
    // What the last IHDR chunk said, also when no image came of it.
    const PngHeader& png_header() const { return header; }

    // Writes blue, green, red, alpha per pixel, width * 4 bytes per row.
    void copy_bgra(uint8_t* destination) const;

    bool begin() override;
    bool put_byte(uint8_t byte) override;
    bool end() override { return true; }

private:
    bool set_palette(const uint8_t* data, uint32_t length);
    void set_transparency(const uint8_t* data, uint32_t length);
    bool is_packed() const { return header.bit_depth < 8; }
    int pass_width(int pass) const;
    int pass_height(int pass) const;
    void next_pass();
    void write_pixel_at(const uint8_t* pixel, int image_x, int image_y);
    void write_palette_pixel(int index, uint8_t* out) const;
    void write_packed(uint8_t byte, int image_y);
    bool is_key(int value) const { return value == key[0] || value == key[1] || value == key[2]; }
    uint8_t* pixel_at(int x, int y) { return image.get() + (static_cast<size_t>(y) * image_width + x) * 4; }

    static constexpr int no_key = 2147483647;

    PngHeader header;
    std::vector<uint8_t> palette;
    int key[3] { no_key, no_key, no_key };
    int image_width { 0 };
    int image_height { 0 };
    std::unique_ptr<uint8_t[], void (*)(void*)> image { nullptr, nullptr };

    int x { -1 };
    int y { 0 };
    int filter_type { 0 };
    int row_offset { 0 };
    int pixel_bytes_received { 0 };
    int pass { 1 };
    bool finished { false };
    int bytes_per_pixel { 1 };
    std::vector<uint8_t> current_row;
    std::vector<uint8_t> previous_row;
};
