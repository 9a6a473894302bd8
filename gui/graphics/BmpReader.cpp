/*
 * Parses BMP headers from a forward-moving stream into a BITMAPINFO-shaped structure and builds a
 * DIB section from it. read_bmp runs read_bmp_info first, then uses its count of consumed bytes to
 * skip to the pixels. Every header read therefore has to be counted, or the pixels would be taken
 * from the wrong place.
 */
#include "gui/graphics/BmpReader.h"

#include "base/ByteStream.h"
#include "base/LittleEndian.h"
#include "base/Log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t file_header_size = 14;
constexpr uint32_t info_header_size = 40;
// BITMAPV5HEADER is the largest header in use; the masks sit at 40 in every header from 52 bytes.
constexpr uint32_t largest_info_header = 124;
constexpr uint32_t masks_in_header_from = 52;

bool read_exactly(ByteReader& in, void* buffer, int count, BmpInfo& info)
{
    if (in.read(buffer, count) != count)
        return false;
    info.bytes_read += count;
    return true;
}

bool is_supported(const BITMAPINFOHEADER& h)
{
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (h.biCompression != BI_RGB)
            return false;
        break;
    case 16:
    case 32:
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
            return false;
        break;
    default:
        return false;
    }
    // Widened before negating, since the smallest 32-bit height has no positive counterpart. A
    // negative height marks rows stored top first.
    int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    return h.biWidth > 0 && h.biWidth <= max_bmp_side && height > 0 && height <= max_bmp_side;
}

}

bool read_bmp_info(ByteReader& in, BmpInfo& info)
{
    info = BmpInfo {};
    uint8_t file_header[file_header_size];
    uint8_t header[largest_info_header] = {};
    if (!read_exactly(in, file_header, file_header_size, info) || !read_exactly(in, header, 4, info))
        return false;
    info.pixel_offset = read_u32le(file_header + 10);
    uint32_t header_size = read_u32le(header);
    if (header_size < info_header_size)
        return false;
    // The first 4 bytes are already in the buffer, so a 40-byte header reads 36 more. The earlier
    // size test keeps kept - 4 from going below that.
    uint32_t kept = std::min(header_size, largest_info_header);
    if (!read_exactly(in, header + 4, int(kept - 4), info))
        return false;
    // Whatever a still larger header adds is skipped, so the palette is read from its place.
    if (header_size > kept) {
        // The cap keeps a huge stated size from turning negative as an int.
        int extra = int(std::min<uint32_t>(header_size - kept, 1 << 20));
        if (in.skip(extra) != extra)
            return false;
        info.bytes_read += extra;
    }

    BITMAPINFOHEADER& h = info.header;
    // Always the plain 40-byte size, whatever the file states, because the masks or palette follow
    // directly in BmpInfo.
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = LONG(read_u32le(header + 4));
    h.biHeight = LONG(read_u32le(header + 8));
    h.biPlanes = 1;
    h.biBitCount = read_u16le(header + 14);
    h.biCompression = read_u32le(header + 16);
    h.biClrUsed = read_u32le(header + 32);
    if (!is_supported(h))
        return false;

    if (h.biCompression == BI_BITFIELDS) {
        uint8_t masks[12];
        // A shorter header has its masks after it in the stream; a longer one has already brought
        // them in. Either way they land at the start of colors, where GDI expects them for
        // BI_BITFIELDS.
        if (header_size >= masks_in_header_from)
            std::memcpy(masks, header + 40, 12);
        else if (!read_exactly(in, masks, 12, info))
            return false;
        std::memcpy(info.colors, masks, 12);
        h.biClrUsed = 0;
    } else if (h.biBitCount <= 8) {
        uint32_t full = 1u << h.biBitCount;
        // Zero or an excessive count means a full palette: at 4 bits, 0 and 300 both give 16,
        // while 10 stays 10. At most 256 entries are read, which is what table holds.
        uint32_t count = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
        uint8_t table[256 * 4];
        if (!read_exactly(in, table, int(count * 4), info))
            return false;
        std::memcpy(info.colors, table, count * 4);
        h.biClrUsed = count;
    } else {
        h.biClrUsed = 0;
    }

    int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 is 4, so the
    // stride is 16.
    int64_t stride = ((int64_t(h.biBitCount) * h.biWidth + 31) / 32) * 4;
    info.pixel_bytes = height * stride;
    return true;
}

HBITMAP read_bmp(ByteReader& in, const std::wstring& name)
{
    BmpInfo info;
    if (!read_bmp_info(in, info))
        return nullptr;
    // Only forward: an offset that points back into the headers would read them as pixels.
    in.skip(int(std::clamp<int64_t>(int64_t(info.pixel_offset) - info.bytes_read, 0, INT32_MAX)));

    void* bits = nullptr;
    // The cast relies on header and colors staying the first two members of BmpInfo, in that
    // order.
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    if (!bitmap || !bits) {
        DeleteObject(bitmap);
        return nullptr;
    }
    // Never more than the DIB section holds, whatever the header computed.
    BITMAP real {};
    GetObjectW(bitmap, sizeof real, &real);
    int64_t room = int64_t(real.bmWidthBytes) * real.bmHeight;
    int64_t size = std::min(info.pixel_bytes, room);
    get_log() << "load_zipped_image: " << name << " - " << long(size) << "\n";
    in.read(bits, int(size));
    return bitmap;
}
