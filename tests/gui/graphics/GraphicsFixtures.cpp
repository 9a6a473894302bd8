/*
 * Supplies the graphics tests with a reader over bytes in memory and with small PNG, BMP, GIF,
 * JPEG and zip files built on the spot. MemoryReader keeps one position, which read, skip and seek
 * move and hold between 0 and the data's size. The builders return file contents as Bytes, which a
 * test can hand to a MemoryReader or put on the device with write_device_file.
 */
#include "GraphicsFixtures.h"

#include "base/File.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

int MemoryReader::read(void* buffer, int count)
{
    // A request past the end is cut to what is left, and a negative count reads nothing: with 10
    // bytes and position 8, read of 5 returns 2.
    int n = std::max(0, std::min(count, int(bytes.size()) - position));
    std::memcpy(buffer, bytes.data() + position, size_t(n));
    position += n;
    return n;
}

int MemoryReader::skip(int count)
{
    // The result is the distance really moved, which may be shorter than count and is negative
    // when going back.
    int target = std::clamp(position + count, 0, int(bytes.size()));
    int moved = target - position;
    position = target;
    return moved;
}

bool MemoryReader::seek(int to)
{
    // The end itself is a valid position, where read returns 0. A refused seek leaves the position
    // as it was.
    if (to < 0 || to > int(bytes.size()))
        return false;
    position = to;
    return true;
}

void write_device_file(const std::wstring& path, const Bytes& data)
{
    File file(path, File::WRITE);
    file.write(data.data(), int(data.size()));
}

Bytes rgb_png(int width, int height, const ColourAt& colour)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.color_type = 2;
    image.bit_depth = 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            image.rows.insert(image.rows.end(), { uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c) });
        }
    }
    return write_png(image);
}

Bytes grey_png(int width, int height, const std::function<uint8_t(int x, int y)>& grey)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.color_type = 0;
    image.bit_depth = 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.rows.push_back(grey(x, y));
    }
    return write_png(image);
}

// Writes just local headers of 30 bytes, names and data, with no central directory behind them, so
// a reader has to walk from entry to entry.
Bytes zip_archive(const std::vector<ZipEntry>& entries)
{
    Bytes out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    for (const ZipEntry& entry : entries) {
        // UINT32_MAX stands for the data's own size; another value makes the header claim more or
        // less than is there. Data is written unchanged whatever the method, so both size fields
        // get the same number.
        uint32_t size = entry.declared_size == UINT32_MAX ? uint32_t(entry.data.size()) : entry.declared_size;
        put(0x04034b50, 4);
        put(10, 2);
        put(0, 2);
        put(entry.method, 2);
        put(0, 4);
        put(0, 4); // no CRC is checked
        put(size, 4);
        put(size, 4);
        put(uint32_t(entry.name.size()), 2);
        put(0, 2);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

Bytes solid_bmp(uint32_t rgb)
{
    Bytes out = { 'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0 };
    // The remaining header fields are 0. Two rows of 6 colour bytes and 2 of padding bring the
    // file to 54 + 16 = 70 bytes, the size written above.
    out.resize(54, 0);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x)
            out.insert(out.end(), { uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16) });
        out.insert(out.end(), { 0, 0 });
    }
    return out;
}

// Handles 8 bits with a palette and 24 bits without one. The palette lists colours in order of
// first use, and since an index takes one byte there may be at most 256.
Bytes bmp_file(int bits, int width, int height, bool top_down, const ColourAt& colour)
{
    std::vector<uint32_t> palette;
    if (bits == 8) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (std::find(palette.begin(), palette.end(), colour(x, y)) == palette.end())
                    palette.push_back(colour(x, y));
            }
        }
    }
    // Rounds a row up to whole 4-byte units: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 *
    // 4 = 12 bytes.
    const uint32_t stride = (uint32_t(bits * width) + 31) / 32 * 4;
    const uint32_t pixels_at = 14 + 40 + 4 * uint32_t(palette.size());
    Bytes out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    put('B' | 'M' << 8, 2);
    put(pixels_at + stride * uint32_t(height), 4);
    put(0, 4);
    put(pixels_at, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(top_down ? -height : height), 4);
    put(1, 2);
    put(uint32_t(bits), 2);
    put(0, 4); // BI_RGB
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(uint32_t(palette.size()), 4);
    put(0, 4);
    for (uint32_t rgb : palette)
        put(rgb, 4); // blue, green, red, 0: the little-endian 0x00RRGGBB
    for (int row = 0; row < height; ++row) {
        // Rows go out in file order: bottom-up with height 3, the first one stored is y = 2.
        const int y = top_down ? row : height - 1 - row;
        const size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            if (bits == 8)
                put(uint32_t(std::find(palette.begin(), palette.end(), c) - palette.begin()), 1);
            else
                put(c, 3);
        }
        out.resize(start + stride, 0);
    }
    return out;
}

// The one pixel is entry 0 of a two-colour global palette.
Bytes solid_gif(uint32_t rgb)
{
    return { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb),
        0xFF, 0xFF, 0xFF, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B };
}

Bytes solid_jpeg(int width, int height, uint32_t rgb)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    // Given a null pointer the library allocates the buffer itself, and memory and size are final
    // once jpeg_finish_compress has run. The caller owns that buffer, hence the copy and the free
    // at the end.
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which therefore has to be set before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb) });
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(memory, memory + size);
    std::free(memory);
    return out;
}

