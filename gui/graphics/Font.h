#pragma once

#include "gui/graphics/Color.h"
#include "gui/graphics/FontDesc.h"
#include "gui/graphics/Point.h"

#include <string>

class Canvas;
class FontRep;
struct FontCacheEntry;

// A copyable handle to a shared skin font, which measures and draws single lines of text.
// Alignments: horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 centre, 2 bottom.
class Font {
public:
    Font();
    explicit Font(const FontDesc& desc);
    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font();

    void find_or_create(const FontDesc& desc);
    void reset();
    // Null for an empty handle.
    FontRep* rep() const;

    // Width and height of the text, lines split at line breaks; (0, 0) for an empty handle.
    Point text_extent(const std::wstring& text) const;
    void draw_text(Canvas& canvas, Color color, const std::wstring& text, Point position, Point size,
        int horizontal, int vertical) const;
    // Cuts a text wider than the box to its longest prefix that, followed by U+2026, stays
    // narrower than the box.
    void draw_text_ellipsis(Canvas& canvas, Color color, const std::wstring& text, Point position,
        Point size, int horizontal, int vertical) const;

private:
    FontCacheEntry* entry { nullptr };
};

// One line in the font (or, when it could not be made, in the device context's font), clipped to
// the box, on a transparent background.
void draw_text_with_font(const FontRep* rep, Canvas& canvas, Color color, const std::wstring& text,
    Point position, Point size, int horizontal, int vertical);
