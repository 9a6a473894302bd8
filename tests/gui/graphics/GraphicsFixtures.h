#pragma once
// Device files, readable 32-bit targets and small image files for the drawing tests.
#include "PngFixtures.h"

#include "base/ByteStream.h"
#include "tests/gui/DibTarget.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Bytes in memory as a byte stream.
class MemoryReader : public ByteReader {
public:
    explicit MemoryReader(Bytes bytes)
        : bytes(std::move(bytes))
    {
    }
    int read(void* buffer, int count) override;
    int skip(int count) override;
    bool is_open() const override { return true; }
    int size() const override { return int(bytes.size()); }
    bool seek(int to) override;
    int tell() const override { return position; }

private:
    Bytes bytes;
    int position { 0 };
};

void write_device_file(const std::wstring& path, const Bytes& data);

// Colours as 0xRRGGBB.
using ColourAt = std::function<uint32_t(int x, int y)>;
// An 8-bit RGB PNG.
Bytes rgb_png(int width, int height, const ColourAt& colour);
// An 8-bit greyscale PNG, for masks.
Bytes grey_png(int width, int height, const std::function<uint8_t(int x, int y)>& grey);
struct ZipEntry {
    std::string name;
    Bytes data;
    uint16_t method { 0 };
    uint32_t declared_size { UINT32_MAX }; // UINT32_MAX: the data's own size
};

// A zip of local headers only, as the skin archives are; both sizes are written equal whatever
// the method, as a deflated entry can have them by chance.
Bytes zip_archive(const std::vector<ZipEntry>& entries);

// Pictures of one colour as the image decompressor reads them: a 2 x 2 24-bit BMP, a 1 x 1 GIF
// and a JPEG (lossy, so its colour is only close).
Bytes solid_bmp(uint32_t rgb);
// An uncompressed BMP of 8 bits (a palette of the colours used) or 24 bits, with its rows stored
// bottom-up (positive height) or top-down (negative height).
Bytes bmp_file(int bits, int width, int height, bool top_down, const ColourAt& colour);
Bytes solid_gif(uint32_t rgb);
Bytes solid_jpeg(int width, int height, uint32_t rgb);
