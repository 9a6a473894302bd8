#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class ByteReader;

// What a BMP file says about its pixels, as a BITMAPINFO with room for a full palette or the
// three colour masks, ready for CreateDIBSection.
struct BmpInfo {
    BITMAPINFOHEADER header {};
    RGBQUAD colors[256] {};
    uint32_t pixel_offset { 0 };
    int bytes_read { 0 };
    int64_t pixel_bytes { 0 };
};

// Images larger than this on a side are refused, as the image decompressor refuses them.
constexpr int max_bmp_side = 10000;

// Reads the file header, the info header (of whatever size it states, from 40 bytes), the
// BI_BITFIELDS masks and the palette. False for a file that is no uncompressed 1, 4, 8, 16, 24 or
// 32-bit image of 1 to max_bmp_side pixels a side.
bool read_bmp_info(ByteReader& in, BmpInfo& info);

// A DIB section holding the BMP that starts at the reader's position; null when it cannot be
// made. The name is for the log.
HBITMAP read_bmp(ByteReader& in, const std::wstring& name);
