#pragma once
// PNG files for the tests, written by libpng or assembled chunk by chunk, and libpng's own
// decoding of them as the reference.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct PngImage {
    int width { 1 };
    int height { 1 };
    int color_type { 6 };
    int bit_depth { 8 };
    bool interlaced { false };
    Bytes rows; // unfiltered rows as PNG stores them, row_bytes() each
    Bytes palette; // red, green, blue triples
    Bytes transparency; // the tRNS chunk's data, written when not empty

    size_t row_bytes() const;
};

struct PngWriteOptions {
    int filters { -1 }; // libpng's PNG_FILTER_* mask; -1 lets libpng choose
    int level { -1 };
    int strategy { 0 }; // zlib strategy
    int window_bits { 15 };
    size_t idat_size { 8192 }; // small values split the data over many IDAT chunks
};

// Samples from a fixed-seed generator; palette indices stay below the palette size given.
PngImage random_png_image(int width, int height, int color_type, int bit_depth, bool interlaced,
                          unsigned seed, int palette_size = 16);

Bytes write_png(const PngImage& image, const PngWriteOptions& options = {});

// libpng's decoding to 8-bit RGBA rows; empty when libpng refuses the file.
Bytes reference_rgba(const Bytes& png, int& width, int& height);

Bytes be32(uint32_t value);
Bytes png_chunk(const std::string& type, const Bytes& data);
Bytes ihdr_chunk(uint32_t width, uint32_t height, int bit_depth, int color_type, int interlace);
Bytes assemble_png(const std::vector<Bytes>& chunks);
Bytes zlib_compress(const Bytes& data, int level = -1, int strategy = 0, int window_bits = 15);
Bytes zlib_inflate(const Bytes& data);
// Every row prefixed with the given filter type byte and left as it is.
Bytes prefix_rows(const Bytes& rows, size_t row_bytes, uint8_t filter_type);

// The IDAT data of a PNG file, concatenated.
Bytes idat_data(const Bytes& png);
// The same PNG with its IDAT data replaced by one chunk of the given data.
Bytes replace_idat(const Bytes& png, const Bytes& compressed);
