#pragma once

#include "gui/graphics/FontDesc.h"

#include <windef.h>

// One realised GDI font, shared by every Font handle of its description.
class FontRep {
public:
    explicit FontRep(const FontDesc& desc);
    ~FontRep();
    FontRep(const FontRep&) = delete;
    FontRep& operator=(const FontRep&) = delete;

    // Null when the font could not be made; text then goes out in the device context's own font.
    HFONT hfont() const { return font; }
    int get_log_height() const { return log_height; }

private:
    HFONT font { nullptr };
    int log_height { 0 };
};

// The logical height GDI gets for a height in points at a skin scale, at 96 dots per inch.
int font_log_height(int height, int scale);
