#pragma once

#include "gui/graphics/Point.h"

// The records a grid's events carry; coordinates in form pixels. A tap outside the columns gives
// column -1, one below the last row gives the row count: receivers check the range.

struct CellClick {
    int column { -1 };
    int row { -1 };
    // The point relative to the cell's top-left corner.
    Point offset;
    Point where;
    bool double_tap { false };
};

struct HeaderClick {
    int column { -1 };
    Point offset;
    Point where;
    bool double_tap { false };
};

struct CellEdit {
    int column { -1 };
    int row { -1 };
    bool committed { false };
};
