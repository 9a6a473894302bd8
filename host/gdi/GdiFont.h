#pragma once
// A logical font: what CreateFontIndirectW was asked for, realised lazily as a FreeType face at
// a pixel size.
#include "host/gdi/GdiObject.h"

#include <memory>

namespace cehost {

class FontFace;

class GdiFont : public GdiObject {
public:
    explicit GdiFont(const LOGFONTW& log_font);
    ~GdiFont() override;

    // Null when no font file could be loaded.
    FontFace* face();

    LOGFONTW log_font;

private:
    std::unique_ptr<FontFace> realised;
    bool tried { false };
};

}
