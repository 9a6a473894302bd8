#pragma once

#include "gui/graphics/Point.h"

// What a click carries to on_click.
struct ClickInfo {
    // The click ends a stylus press that began as a double tap; false for keys, set_pressed and
    // commands.
    bool double_tap { false };
    // Form coordinates: the stylus point, or the button's centre.
    Point where;
};
