/*
 * Opens the font's face on the first call to face() and keeps the result, even a failed one.
 */
#include "host/gdi/GdiFont.h"

#include "host/gdi/FontFace.h"

namespace cehost {

GdiFont::GdiFont(const LOGFONTW& lf) : GdiObject(GdiKind::font), log_font(lf)
{
    log_font.lfFaceName[LF_FACESIZE - 1] = 0;
}

GdiFont::~GdiFont() = default;

FontFace* GdiFont::face()
{
    if (!tried) {
        tried = true;
        realised = FontFace::open(log_font);
    }
    return realised.get();
}

}
