/*
 * Makes PNG files in memory for the tests and takes them apart again. One route hands an image to
 * write_png(), where libpng filters, interlaces and compresses it. The other builds a file by hand
 * from unfiltered rows, through prefix_rows(), zlib_compress(), png_chunk() and assemble_png(),
 * and can so produce files libpng would not write. reference_rgba() reads a file back through
 * libpng, while idat_data() and replace_idat() walk the chunks to extract or swap the compressed
 * stream. libpng reaches the byte buffers through callbacks and reports errors by jumping back
 * into the function that called it.
 */
#include "PngFixtures.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <random>

size_t PngImage::row_bytes() const
{
    int channels = color_type == 2 ? 3 : color_type == 4 ? 2 : color_type == 6 ? 4 : 1;
    // Rounds up to whole bytes: a 1-bit row of 9 pixels takes (9 + 7) / 8 = 2 bytes, a 16-bit RGB
    // row of 3 pixels takes 18.
    return (size_t(width) * channels * bit_depth + 7) / 8;
}

PngImage random_png_image(int width, int height, int color_type, int bit_depth, bool interlaced,
                          unsigned seed, int palette_size)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.color_type = color_type;
    image.bit_depth = bit_depth;
    image.interlaced = interlaced;
    std::mt19937 random(seed);
    // Needs the size and format set above. The new bytes are zero, which the packing of palette
    // indices below relies on, as it only sets bits.
    image.rows.resize(image.row_bytes() * height);
    if (color_type == 3) {
        // An index must fit its bits: 4 colours asked for at 1 bit become 2. The size has to be at
        // least 1, since the indices are taken modulo it.
        palette_size = std::min(palette_size, 1 << bit_depth);
        for (int i = 0; i < palette_size * 3; ++i)
            image.palette.push_back(uint8_t(random()));
        int per_byte = 8 / bit_depth;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int index = int(random() % palette_size);
                size_t byte = y * image.row_bytes() + x / per_byte;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0; at 2 bits, x = 1 shifts by 8 - 2 * 2 = 4.
                int shift = 8 - bit_depth * (x % per_byte + 1);
                image.rows[byte] |= uint8_t(index << shift);
            }
        }
    } else {
        for (uint8_t& byte : image.rows)
            byte = uint8_t(random());
        // Bits past the last pixel of a packed row are free; keep them clear.
        if (bit_depth == 1 && width % 8) {
            // At width 9 one bit of the last byte is used and the mask is 0x80. A width divisible
            // by 8 must not get here, as the shift by 8 would give mask 0 and wipe eight real
            // pixels.
            for (int y = 0; y < height; ++y)
                image.rows[y * image.row_bytes() + image.row_bytes() - 1] &= uint8_t(0xFF << (8 - width % 8));
        }
    }
    return image;
}

namespace {

void append_to(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed because libpng, given no flush function, falls back on one that takes the io pointer for
// a stdio file.
void no_flush(png_structp) { }

struct ReadSource {
    const Bytes* data;
    size_t position;
};

// libpng expects the full length or an error. png_error() does not return but jumps to the setjmp
// in reference_rgba(), so the copy below stays within the data.
void read_from(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (source->position + length > source->data->size())
        png_error(png, "read past end");
    std::memcpy(data, source->data->data() + source->position, length);
    source->position += length;
}

}

Bytes write_png(const PngImage& image, const PngWriteOptions& options)
{
    Bytes out;
    // Everything libpng's error jump could skip past is declared before it.
    std::vector<png_color> colors;
    std::vector<png_bytep> rows(image.height);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Reached a second time with a nonzero value when libpng reports an error; the structs are
    // then released and the caller gets an empty file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append_to, no_flush);
    // The header comes first because libpng checks the palette and transparency against its colour
    // type.
    png_set_IHDR(png, info, image.width, image.height, image.bit_depth, image.color_type,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty()) {
        // Bytes left over after the last full triple are dropped: 10 bytes give 3 colours.
        for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
            colors.push_back({ image.palette[i], image.palette[i + 1], image.palette[i + 2] });
        png_set_PLTE(png, info, colors.data(), int(colors.size()));
    }
    if (!image.transparency.empty()) {
        // For a palette the bytes are alphas, one per entry. Otherwise they form one colour key of
        // 16-bit values, which needs 2 bytes for grey and 6 for RGB.
        if (image.color_type == 3) {
            png_set_tRNS(png, info, image.transparency.data(), int(image.transparency.size()), nullptr);
        } else {
            png_color_16 key {};
            auto at = [&](int i) { return png_uint_16((image.transparency[i] << 8) | image.transparency[i + 1]); };
            if (image.color_type == 0) {
                key.gray = at(0);
            } else {
                key.red = at(0);
                key.green = at(2);
                key.blue = at(4);
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    // A negative value leaves libpng's own choice in place; 0 is a real setting for the
    // compression level, namely stored data.
    if (options.filters >= 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, options.filters);
    if (options.level >= 0)
        png_set_compression_level(png, options.level);
    png_set_compression_strategy(png, options.strategy);
    png_set_compression_window_bits(png, options.window_bits);
    png_set_compression_buffer_size(png, options.idat_size);
    png_write_info(png, info);
    // Rows are handed over whole and in order even for an interlaced image, since
    // png_write_image() splits them into passes itself. The cast only satisfies its signature.
    for (int y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.rows.data() + y * image.row_bytes());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes reference_rgba(const Bytes& data, int& width, int& height)
{
    ReadSource source { &data, 0 };
    Bytes out;
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // On an error the result is empty, but width and height keep what was assigned before it, so
    // callers test the bytes and not the size.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &source, read_from);
    png_read_info(png, info);
    // Together these bring any format to 8-bit RGBA: palettes, packed greys and tRNS are expanded,
    // 16-bit samples keep their high byte, grey is tripled, and opaque alpha is added where there
    // is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transformations and precede the rows, so that libpng's row layout matches
    // the 4 bytes per pixel allocated below.
    png_read_update_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    out.resize(size_t(width) * height * 4);
    rows.resize(height);
    for (int y = 0; y < height; ++y)
        rows[y] = out.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

Bytes be32(uint32_t value)
{
    return { uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) };
}

Bytes png_chunk(const std::string& type, const Bytes& data)
{
    // The length field counts the data alone, without type or CRC. The type has to be four
    // characters long.
    Bytes out = be32(uint32_t(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, data.data(), uInt(data.size()));
    Bytes tail = be32(uint32_t(crc));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

Bytes ihdr_chunk(uint32_t width, uint32_t height, int bit_depth, int color_type, int interlace)
{
    Bytes data = be32(width);
    Bytes h = be32(height);
    data.insert(data.end(), h.begin(), h.end());
    // These five bytes complete the 13 of an IHDR; the two zeros are the compression and filter
    // methods. Nothing is validated, so tests can state sizes and types that PNG forbids.
    data.insert(data.end(), { uint8_t(bit_depth), uint8_t(color_type), 0, 0, uint8_t(interlace) });
    return png_chunk("IHDR", data);
}

Bytes assemble_png(const std::vector<Bytes>& chunks)
{
    Bytes out = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    // The pieces are joined as given, with no check of order or completeness, so a test can leave
    // out a chunk or append a broken one.
    for (const Bytes& chunk : chunks)
        out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

Bytes zlib_compress(const Bytes& data, int level, int strategy, int window_bits)
{
    z_stream stream {};
    deflateInit2(&stream, level, Z_DEFLATED, window_bits, 8, strategy);
    // The bound covers the whole compressed stream, which lets the single Z_FINISH call below
    // complete it; the buffer is then cut to the bytes produced.
    Bytes out(deflateBound(&stream, uLong(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes zlib_inflate(const Bytes& data)
{
    z_stream stream {};
    inflateInit(&stream);
    Bytes out;
    uint8_t buffer[4096];
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    int result;
    // Runs until the stream ends or zlib reports an error, and in both cases keeps what came out.
    // An output of 10000 bytes takes three rounds: 4096, 4096 and 1808.
    do {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    } while (result == Z_OK);
    inflateEnd(&stream);
    return out;
}

Bytes prefix_rows(const Bytes& rows, size_t row_bytes, uint8_t filter_type)
{
    Bytes out;
    // The rows must be a whole multiple of row_bytes, as a full row is copied each time. Rows 1,
    // 2, 3, 4 with 2 bytes each and filter 0 become 0, 1, 2, 0, 3, 4.
    for (size_t start = 0; start < rows.size(); start += row_bytes) {
        out.push_back(filter_type);
        out.insert(out.end(), rows.begin() + start, rows.begin() + start + row_bytes);
    }
    return out;
}

namespace {

// Calls visit with each chunk's type, the position of its length field and its data length. The
// data thus starts at position + 8 and the chunk spans 12 + length bytes. Each stated length has
// to fit within the file.
template<typename Visit>
void for_each_chunk(const Bytes& png, Visit visit)
{
    size_t position = 8;
    while (position + 12 <= png.size()) {
        uint32_t length = (uint32_t(png[position]) << 24) | (png[position + 1] << 16) | (png[position + 2] << 8)
            | png[position + 3];
        std::string type(png.begin() + position + 4, png.begin() + position + 8);
        visit(type, position, size_t(length));
        position += 12 + length;
    }
}

}

Bytes idat_data(const Bytes& png)
{
    Bytes out;
    for_each_chunk(png, [&](const std::string& type, size_t position, size_t length) {
        // One zlib stream may be split anywhere across IDAT chunks, so the pieces are joined
        // without separators before they can be inflated.
        if (type == "IDAT")
            out.insert(out.end(), png.begin() + position + 8, png.begin() + position + 8 + length);
    });
    return out;
}

Bytes replace_idat(const Bytes& png, const Bytes& compressed)
{
    Bytes out(png.begin(), png.begin() + 8);
    bool written = false;
    for_each_chunk(png, [&](const std::string& type, size_t position, size_t length) {
        if (type == "IDAT") {
            // The new chunk takes the place of the first IDAT and later ones are dropped: IHDR,
            // IDAT, IDAT, IEND becomes IHDR, IDAT, IEND. A file without an IDAT gains none.
            if (!written) {
                Bytes chunk = png_chunk("IDAT", compressed);
                out.insert(out.end(), chunk.begin(), chunk.end());
                written = true;
            }
            return;
        }
        // Other chunks are copied byte for byte, their CRC included.
        out.insert(out.end(), png.begin() + position, png.begin() + position + 12 + length);
    });
    return out;
}
