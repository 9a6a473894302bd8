/*
 * Encodes a picture as a PNG in memory: encode_png lays out the raw rows, wraps them in a zlib
 * stream of stored blocks, and has append_chunk frame header, data and end with a length and a
 * checksum.
 */
#include "host/user/ScreenPng.h"

#include <algorithm>
#include <array>

namespace cehost::user {

namespace {

void append_be32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

uint32_t crc32(const std::string& data, size_t from)
{
    // Made once, on whichever thread first writes a picture.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> made {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < data.size(); ++i)
        c = table[(c ^ uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void append_chunk(std::string& out, const char* type, const std::string& body)
{
    append_be32(out, uint32_t(body.size()));
    // The checksum covers type and body but not the length, so it starts here.
    size_t start = out.size();
    out += type;
    out += body;
    append_be32(out, crc32(out, start));
}

}

std::string encode_png(const std::vector<uint32_t>& pixels, int width, int height)
{
    std::string raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type, 0 for none; this is the extra byte a row in the
        // reserve above.
        raw += char(0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * width + x];
            raw += char((p >> 16) & 0xFF);
            raw += char((p >> 8) & 0xFF);
            raw += char(p & 0xFF);
        }
    }
    std::string z = "\x78\x01";
    // A stored block's length has 16 bits, so 70000 raw bytes make a block of 65535 and a last one
    // of 4465. Empty input still gets one final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z += char(at + n >= raw.size() ? 1 : 0);
        // Deflate wants the length low byte first, then its complement, unlike PNG's own numbers.
        z += char(n & 0xFF);
        z += char(n >> 8);
        z += char(~n & 0xFF);
        z += char((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        if (raw.empty())
            break;
    }
    // Adler-32 of the raw rows, without the block headers; zlib ends with it.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    append_be32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    append_be32(header, uint32_t(width));
    append_be32(header, uint32_t(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", z);
    append_chunk(png, "IEND", "");
    return png;
}

}
