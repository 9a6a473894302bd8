/*
 * Builds a table of row pointers over borrowed pixel memory.
 */
#include "gui/graphics/RowTable.h"

RowTable::RowTable(uint8_t* base, int width, int height, int stride)
{
    set(base, width, height, stride);
}

void RowTable::set(uint8_t* new_base, int new_width, int new_height, int new_stride)
{
    base = new_base;
    width = new_width;
    height = new_height;
    stride = new_stride;
    if (height > capacity) {
        rows = std::make_unique<uint8_t*[]>(size_t(height));
        capacity = height;
    }
    // With height 3 and stride -8, row 0 is base + 16 and row 2 is base itself.
    ptrdiff_t step = stride;
    for (int y = 0; y < height; ++y)
        rows[y] = step >= 0 ? base + step * y : base - step * (height - 1 - y);
}
