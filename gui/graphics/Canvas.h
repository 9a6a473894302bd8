#pragma once

#include "gui/graphics/Color.h"
#include "gui/graphics/Point.h"

#include <windef.h>

#include <vector>

// The target of every paint: a device context with a stack of clip rectangles. The stack is never
// empty while the canvas is in use; its top is the clip applied to the device context.
class Canvas {
public:
    Canvas(HDC hdc, Point origin, Point size);
    virtual ~Canvas();

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Intersects the top rectangle with (origin, size); an empty result sits at the
    // intersection's left-top corner.
    void push_clip(Point origin, Point size);
    void pop_clip();

    // A solid fill in the colour's red, green and blue; alpha is ignored.
    void fill(Point origin, Point size, Color color);

    HDC hdc() const { return device_context; }
    const RECT& clip() const { return clip_stack.back(); }

private:
    void apply_clip();

    HDC device_context { nullptr };
    std::vector<RECT> clip_stack;
};
