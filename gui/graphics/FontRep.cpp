/*
 * Turns a font description into a GDI font and owns it until destruction. The height is computed
 * for 96 dots per inch; the screen's own value is only logged.
 */
#include "gui/graphics/FontRep.h"

#include "base/Log.h"

#include <windows.h>

#include <algorithm>

int font_log_height(int height, int scale)
{
    // Skin heights come from the file; beyond a thousand points there is no sensible font, and the
    // product below must not overflow.
    const int points = std::clamp(height, -1000, 1000);
    // Adding 36 rounds to the nearest pixel: 11 points at scale 1 give (1056 + 36) / 72 = 15. For
    // positive points the result is negative, which asks GDI for character height rather than cell
    // height.
    return -((points * std::clamp(scale, 1, 2) * 96 + 36) / 72);
}

FontRep::FontRep(const FontDesc& desc)
{
    LOGFONTW log_font {};
    log_font.lfHeight = font_log_height(desc.height, desc.scale);
    log_font.lfWeight = desc.bold ? FW_BOLD : FW_NORMAL;
    log_font.lfItalic = desc.italic ? 1 : 0;
    log_font.lfUnderline = desc.underline ? 1 : 0;
    log_font.lfCharSet = DEFAULT_CHARSET;
    log_font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    log_font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    log_font.lfQuality = DEFAULT_QUALITY;
    log_font.lfPitchAndFamily = DEFAULT_PITCH;
    // One place is left for the terminator, which the zeroed structure supplies.
    const size_t length = std::min<size_t>(desc.face.size(), LF_FACESIZE - 1);
    std::copy_n(desc.face.begin(), length, log_font.lfFaceName);
    log_height = log_font.lfHeight;

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    get_log() << "dpiy=" << dpi << " log_font.lfHeight=" << static_cast<int>(log_font.lfHeight) << "}\n";
    font = CreateFontIndirectW(&log_font);
    if (!font)
        get_log() << "ERROR: FontRep::FontRep() Failed to create font\n";
}

FontRep::~FontRep()
{
    if (font)
        DeleteObject(font);
}
