#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

// Row access to pixel memory it does not own. A negative stride is a bottom-up image seen top
// down: row 0 is the last row in memory.
class RowTable {
public:
    RowTable() = default;
    RowTable(uint8_t* base, int width, int height, int stride);

    // The row array grows to the height when needed and never shrinks.
    void set(uint8_t* base, int width, int height, int stride);

    uint8_t* row(int y) const { return rows[y]; }
    // 32-bit pixels, blue in the lowest byte; the memory is read bytewise, never through a cast.
    uint32_t pixel(int x, int y) const
    {
        uint32_t value;
        std::memcpy(&value, rows[y] + size_t(x) * 4, 4);
        return value;
    }
    void set_pixel(int x, int y, uint32_t value) { std::memcpy(rows[y] + size_t(x) * 4, &value, 4); }

    int get_width() const { return width; }
    int get_height() const { return height; }
    int get_stride() const { return stride; }
    int get_capacity() const { return capacity; }

private:
    uint8_t* base { nullptr };
    std::unique_ptr<uint8_t*[]> rows;
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    int capacity { 0 };
};
