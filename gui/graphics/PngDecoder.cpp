/*
 * Decodes a PNG in memory into an array of red, green, blue and alpha bytes. decode first walks
 * the chunks, keeping header, palette and transparency and joining the image data into one stream,
 * because a zlib stream may be split anywhere between chunks. Then begin sets up the image and the
 * row state, and inflate_zlib feeds put_byte one byte at a time. put_byte collects a pixel, undoes
 * its filter and writes it to its place, row by row and pass by pass. copy_bgra hands out the
 * result.
 */
#include "gui/graphics/PngDecoder.h"

#include "gui/graphics/Inflater.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t read_be32(const uint8_t* p)
{
    // Widened before shifting, because a first byte of 0x80 or more would overflow a signed int.
    return (uint32_t { p[0] } << 24) | (uint32_t { p[1] } << 16) | (uint32_t { p[2] } << 8) | p[3];
}

int read_be16(const uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

bool is_png_signature(const uint8_t* data, size_t length)
{
    static constexpr uint8_t signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    return length >= 8 && std::memcmp(data, signature, 8) == 0;
}

struct Chunk {
    uint32_t type { 0 };
    const uint8_t* data { nullptr };
    uint32_t length { 0 };
};

// Packs the letters as read_be32 does, so types compare as plain numbers: "IHDR" is 0x49484452.
constexpr uint32_t chunk_type(const char (&name)[5])
{
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16)
        | (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

// The length is compared unsigned against what remains, so no length can reach past the data.
bool read_chunk(const uint8_t* data, size_t length, size_t& position, Chunk& chunk)
{
    // Relies on position not exceeding length. decode starts at 8 after the signature check, and
    // each step below covers only bytes found to be there.
    size_t remaining = length - position;
    if (remaining < 8)
        return false;
    chunk.length = read_be32(data + position);
    chunk.type = read_be32(data + position + 4);
    remaining -= 8;
    // Four checksum bytes must follow the data as well; a 13-byte chunk moves the position by 8 +
    // 13 + 4 = 25.
    if (uint64_t { chunk.length } > remaining || remaining - chunk.length < 4)
        return false;
    chunk.data = data + position + 8;
    position += 8 + size_t { chunk.length } + 4;
    return true;
}

// Predicts a byte by the neighbour closest to left + up - upper_left. For 10, 20 and 12 the
// estimate is 18, the distances are 8, 2 and 6, and up wins. Ties go to left, then up; the encoder
// used the same order, so changing it would corrupt the image.
uint8_t paeth(int left, int up, int upper_left)
{
    int p = left + up - upper_left;
    int pa = std::abs(p - left);
    int pb = std::abs(p - up);
    int pc = std::abs(p - upper_left);
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(left);
    if (pb <= pc)
        return static_cast<uint8_t>(up);
    return static_cast<uint8_t>(upper_left);
}

// Un-filters the n bytes of one pixel that start at offset in the current row.
void unfilter_pixel(uint8_t* current, const uint8_t* previous, int offset, int row, int n, int filter)
{
    for (int i = offset; i < offset + n; ++i) {
        // Neighbours outside the image count as 0. The left pixel must already be unfiltered, so
        // pixels have to come in order.
        int left = i >= n ? current[i - n] : 0;
        // The row is counted within its pass, so the first row of a pass never looks at the last
        // row of the pass before.
        int up = row >= 1 ? previous[i] : 0;
        int upper_left = i >= n && row >= 1 ? previous[i - n] : 0;
        switch (filter) {
        case 1:
            current[i] = static_cast<uint8_t>(current[i] + left);
            break;
        case 2:
            current[i] = static_cast<uint8_t>(current[i] + up);
            break;
        case 3:
            // The sum is formed as int and cannot wrap before it is halved: 200 and 100 give 150.
            // The final cast wraps modulo 256, as the filters require.
            current[i] = static_cast<uint8_t>(current[i] + (left + up) / 2);
            break;
        case 4:
            current[i] = static_cast<uint8_t>(current[i] + paeth(left, up, upper_left));
            break;
        // Filter 0 and unknown filter types leave the byte as it came.
        default:
            break;
        }
    }
}

struct PassGeometry {
    int x_step, x_start, y_step, y_start;
};

// Entry 0 describes a non-interlaced image, entries 1 to 7 the interlace passes, so the same
// formulas serve both.
constexpr PassGeometry adam7[8] = {
    { 1, 0, 1, 0 },
    { 8, 0, 8, 0 },
    { 8, 4, 8, 0 },
    { 4, 0, 8, 4 },
    { 4, 2, 4, 0 },
    { 2, 0, 4, 2 },
    { 2, 1, 2, 0 },
    { 1, 0, 2, 1 },
};

// Also the distance to the left neighbour when unfiltering. Pixels smaller than a byte count as 1,
// and the grey-alpha and RGBA values rely on is_supported admitting only 8 bits for them.
int bytes_per_pixel_of(int color_type, int bit_depth)
{
    switch (color_type) {
    case 2:
        return bit_depth == 16 ? 6 : 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

bool is_supported(int color_type, int bit_depth)
{
    switch (color_type) {
    case 0:
        return bit_depth == 1 || bit_depth == 8;
    case 2:
        return bit_depth == 8 || bit_depth == 16;
    case 3:
        return bit_depth == 4 || bit_depth == 8;
    case 4:
    case 6:
        return bit_depth == 8;
    default:
        return false;
    }
}

}

PngDecoder::PngDecoder() = default;

PngDecoder::~PngDecoder() = default;

int PngDecoder::decode(const uint8_t* data, size_t length)
{
    if (!is_png_signature(data, length))
        return -1;
    std::vector<uint8_t> compressed;
    // The signature check ensures at least 8 bytes, and the joined data cannot be longer than the
    // rest of the file.
    compressed.reserve(length - 8);
    size_t position = 8;
    Chunk chunk;
    // A chunk that is cut off ends the loop just like IEND does, and what was gathered until then
    // is still decoded.
    while (read_chunk(data, length, position, chunk)) {
        if (chunk.type == chunk_type("IHDR") && chunk.length >= 13) {
            header.width = read_be32(chunk.data);
            header.height = read_be32(chunk.data + 4);
            header.bit_depth = chunk.data[8];
            header.color_type = chunk.data[9];
            header.compression_method = chunk.data[10];
            header.filter_method = chunk.data[11];
            header.interlace_method = chunk.data[12];
        } else if (chunk.type == chunk_type("PLTE")) {
            if (!set_palette(chunk.data, chunk.length))
                return -1;
        } else if (chunk.type == chunk_type("tRNS")) {
            set_transparency(chunk.data, chunk.length);
        } else if (chunk.type == chunk_type("IDAT")) {
            compressed.insert(compressed.end(), chunk.data, chunk.data + chunk.length);
        } else if (chunk.type == chunk_type("IEND")) {
            break;
        }
    }
    // A stream that stops early leaves the pixels decoded so far.
    if (begin()) {
        inflate_zlib(compressed.data(), compressed.size(), *this);
        end();
    }
    // Tells only that the signature matched and no palette was refused; begin may still have left
    // no image.
    return 1;
}

bool PngDecoder::set_palette(const uint8_t* data, uint32_t length)
{
    // Entries are three bytes each, so entry i starts at byte 3 * i.
    if (length % 3 != 0)
        return false;
    palette.assign(data, data + length);
    return true;
}

void PngDecoder::set_transparency(const uint8_t* data, uint32_t length)
{
    // The layout depends on the colour type, so the header chunk must have been read before this
    // one. Values have 16 bits here even for 8-bit images.
    if (header.color_type == 0 && length >= 2) {
        key[0] = read_be16(data);
    } else if (header.color_type == 2 && length >= 6) {
        key[0] = read_be16(data);
        key[1] = read_be16(data + 2);
        key[2] = read_be16(data + 4);
    } else if (header.color_type == 3) {
        for (uint32_t i = 0; i < 3 && i < length; ++i)
            key[i] = data[i];
    }
}

bool PngDecoder::begin()
{
    // Cleared first, so that each refusal below leaves no image and put_byte accepts nothing.
    image.reset();
    image_width = image_height = 0;
    if (!is_supported(header.color_type, header.bit_depth))
        return false;
    // A zero side would leave the row state machine without an end of row.
    if (header.width == 0 || header.height == 0 || header.width > max_side || header.height > max_side)
        return false;
    size_t pixel_count = size_t { header.width } * header.height;
    // Zeroed, so pixels the data never reaches are transparent black rather than old heap bytes.
    image = { static_cast<uint8_t*>(std::calloc(pixel_count, 4)), std::free };
    if (!image)
        return false;
    image_width = static_cast<int>(header.width);
    image_height = static_cast<int>(header.height);

    bytes_per_pixel = bytes_per_pixel_of(header.color_type, header.bit_depth);
    // Packed rows are rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
    // Interlace passes are no wider than the image and use the front of the same buffers.
    size_t row_bytes = is_packed() ? (size_t { header.width } * header.bit_depth + 7) / 8
                                   : size_t { header.width } * bytes_per_pixel;
    current_row.assign(row_bytes, 0);
    previous_row.assign(row_bytes, 0);

    // An x of -1 means that the next byte is the filter type of a new row.
    x = -1;
    y = 0;
    row_offset = 0;
    pixel_bytes_received = 0;
    // Pass 1 starts at pixel 0, 0 and so is never empty, unlike the later ones that next_pass has
    // to skip.
    pass = header.interlace_method == 1 ? 1 : 0;
    finished = false;
    return true;
}

// Rounds up the columns from x_start on. Pass 2 starts at column 4 with step 8: width 5 gives (5 -
// 4 + 7) / 8 = 1, width 4 gives 0. Each start is below its step, so the result is never negative.
int PngDecoder::pass_width(int which) const
{
    const PassGeometry& g = adam7[which];
    return (image_width - g.x_start + g.x_step - 1) / g.x_step;
}

int PngDecoder::pass_height(int which) const
{
    const PassGeometry& g = adam7[which];
    return (image_height - g.y_start + g.y_step - 1) / g.y_step;
}

// Passes without pixels carry no bytes; after the seventh the image is complete.
void PngDecoder::next_pass()
{
    y = 0;
    do {
        ++pass;
    } while (pass <= 7 && (pass_width(pass) == 0 || pass_height(pass) == 0));
    if (pass > 7)
        finished = true;
}

// Takes the filter byte of a row, then its pixels. Returning false after the last row makes the
// inflater stop at surplus data.
bool PngDecoder::put_byte(uint8_t byte)
{
    if (finished || !image)
        return false;
    if (x == -1) {
        filter_type = byte;
        x = 0;
        row_offset = 0;
        pixel_bytes_received = 0;
        return true;
    }

    // An unknown interlacing keeps the image at its size, cleared.
    if (header.interlace_method > 1)
        return false;

    // Pass 0 stands for the whole image of a non-interlaced file.
    int width_in_units = pass_width(pass);
    // For packed images x and the row width count bytes instead of pixels, so 10 pixels of 4 bits
    // make 5 units.
    int n = is_packed() ? 1 : bytes_per_pixel;
    if (is_packed())
        width_in_units = (width_in_units * header.bit_depth + 7) / 8;

    current_row[row_offset + pixel_bytes_received] = byte;
    if (++pixel_bytes_received < n)
        return true;
    // Done in place as soon as the pixel is complete, because the next pixel needs the restored
    // bytes as its left neighbour.
    unfilter_pixel(current_row.data(), previous_row.data(), row_offset, y, n, filter_type);

    const PassGeometry& g = adam7[pass];
    int image_y = g.y_start + y * g.y_step;
    if (is_packed()) {
        if (pass == 0)
            write_packed(current_row[row_offset], image_y);
    } else {
        // In pass 4, with start 2 and step 4, pixel 3 of a pass row belongs in column 2 + 3 * 4 =
        // 14.
        int image_x = g.x_start + x * g.x_step;
        write_pixel_at(current_row.data() + row_offset, image_x, image_y);
    }

    ++x;
    row_offset += n;
    pixel_bytes_received = 0;
    if (x == width_in_units) {
        // The finished row becomes the one above. The other buffer needs no clearing, since each
        // byte is written before it is read.
        current_row.swap(previous_row);
        ++y;
        x = -1;
        if (y == pass_height(pass)) {
            if (pass == 0)
                finished = true;
            else
                next_pass();
        }
    }
    return true;
}

void PngDecoder::write_pixel_at(const uint8_t* p, int image_x, int image_y)
{
    uint8_t* out = pixel_at(image_x, image_y);
    switch (header.color_type) {
    case 0:
        out[0] = out[1] = out[2] = p[0];
        out[3] = is_key(p[0]) ? 0 : 255;
        break;
    case 2:
        if (header.bit_depth == 16) {
            // The high byte of each sample is kept, so 0x12FF becomes 0x12; the transparent colour
            // is compared at the full 16 bits.
            out[0] = p[0];
            out[1] = p[2];
            out[2] = p[4];
            bool keyed = read_be16(p) == key[0] && read_be16(p + 2) == key[1] && read_be16(p + 4) == key[2];
            out[3] = keyed ? 0 : 255;
        } else {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = p[0] == key[0] && p[1] == key[1] && p[2] == key[2] ? 0 : 255;
        }
        break;
    case 3:
        write_palette_pixel(p[0], out);
        break;
    case 4:
        out[0] = out[1] = out[2] = p[0];
        out[3] = p[1];
        break;
    case 6:
        std::memcpy(out, p, 4);
        break;
    }
}

// Leaves the pixel unwritten for an index outside the palette.
void PngDecoder::write_palette_pixel(int index, uint8_t* out) const
{
    if (static_cast<size_t>(index) >= palette.size() / 3)
        return;
    std::memcpy(out, &palette[static_cast<size_t>(index) * 3], 3);
    out[3] = is_key(index) ? 0 : 255;
}

// x counts the bytes of the row; each holds 8 greyscale or 2 palette pixels, high bits first.
void PngDecoder::write_packed(uint8_t byte, int image_y)
{
    // With 4 bits per pixel, byte 0xA3 at x = 2 puts index 10 in column 4 and index 3 in column 5.
    int per_byte = 8 / header.bit_depth;
    for (int i = 0; i < per_byte; ++i) {
        int image_x = x * per_byte + i;
        // The last byte may hold padding bits: at width 10 and 1 bit, columns 10 to 15 of the
        // second byte are dropped.
        if (image_x >= image_width)
            break;
        uint8_t* out = pixel_at(image_x, image_y);
        if (header.bit_depth == 1) {
            uint8_t v = (byte >> (7 - i)) & 1 ? 255 : 0;
            out[0] = out[1] = out[2] = v;
            out[3] = 255;
        } else {
            write_palette_pixel(i == 0 ? byte >> 4 : byte & 0x0F, out);
        }
    }
}

// Swaps red and blue, as a 32-bit DIB stores blue first, and leaves the colours unmultiplied by
// alpha. The destination needs width * height * 4 bytes; after a refused begin both sides are 0
// and nothing is copied.
void PngDecoder::copy_bgra(uint8_t* destination) const
{
    size_t count = static_cast<size_t>(image_width) * image_height;
    const uint8_t* p = image.get();
    for (size_t i = 0; i < count; ++i, p += 4, destination += 4) {
        destination[0] = p[2];
        destination[1] = p[1];
        destination[2] = p[0];
        destination[3] = p[3];
    }
}
