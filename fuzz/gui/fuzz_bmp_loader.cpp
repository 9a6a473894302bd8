// The raw BMP reader over arbitrary bytes: archive entries named .bmp may hold anything.
#include "base/ByteStream.h"
#include "gui/graphics/BmpReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Serves the fuzz input to read_bmp straight from memory, uncopied, so the bytes must outlive the
// reader. The position stays between 0 and the length: read and skip stop short at the ends and
// return how far they got, while seek refuses a target outside and leaves the position alone.
class BytesReader : public ByteReader {
public:
    BytesReader(const uint8_t* data, size_t size)
        : data(data)
        , length(int(std::min<size_t>(size, 1 << 30)))
    {
    }
    int read(void* buffer, int count) override
    {
        int n = std::max(0, std::min(count, length - position));
        std::memcpy(buffer, data + position, size_t(n));
        position += n;
        return n;
    }
    int skip(int count) override
    {
        // The 64-bit sum can't overflow; at position 10, a count of -50 lands on 0 and returns
        // -10.
        int64_t target = std::clamp<int64_t>(int64_t(position) + count, 0, length);
        int moved = int(target - position);
        position = int(target);
        return moved;
    }
    bool is_open() const override { return true; }
    int size() const override { return length; }
    bool seek(int to) override
    {
        if (to < 0 || to > length)
            return false;
        position = to;
        return true;
    }
    int tell() const override { return position; }

private:
    const uint8_t* data;
    int length;
    int position { 0 };
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BytesReader in(data, size);
    if (HBITMAP bitmap = read_bmp(in, L"fuzz.bmp"))
        DeleteObject(bitmap);
    return 0;
}
