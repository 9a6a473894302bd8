/*
 * Turns a logical font into a sized FreeType face and renders its glyphs when first asked for.
 * open has choose_font find a file, by fontconfig or the fixed test setting, loads it, and notes
 * which of bold and italic the file lacks. glyph then adds those styles to each outline and keeps
 * the result in the face's own map. The FreeType library handle and the font choices are shared by
 * all faces; the choices have their own mutex.
 */
#include "host/gdi/FontFace.h"

#include "host/kernel/Settings.h"
#include "host/kernel/TextConversion.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace cehost {

namespace {

FT_Library library()
{
    // Initialised once; a failure is kept too, and every later open returns null.
    static FT_Library instance = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return FT_Library(nullptr);
        return lib;
    }();
    return instance;
}

// bold and italic say what the file itself offers, not what was asked for.
struct FontChoice {
    std::string file;
    int index { 0 };
    bool bold { false };
    bool italic { false };
};

bool match_font(const std::string& family, bool want_bold, bool want_italic, FontChoice& choice)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, want_bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, want_italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, which apply the
    // configured aliases and fill in defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        // The string belongs to match, so it is copied before match is destroyed.
        choice.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &choice.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        choice.bold = weight >= FC_WEIGHT_DEMIBOLD;
        choice.italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return found;
}

bool choose_font(const LOGFONTW& lf, bool want_bold, bool want_italic, FontChoice& choice)
{
    // bold and italic stay false here, so open synthesises both styles when they are asked for.
    if (host_setting("FONTS") == "test") {
        choice.file = test_font_file;
        return true;
    }
    std::wstring face_name;
    // A name that fills all LF_FACESIZE places has no terminator, hence the bound.
    for (size_t i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i)
        face_name.push_back(lf.lfFaceName[i]);
    std::string family;
    if (!utf16_to_utf8(face_name, family) || family.empty())
        family = "sans-serif";
    // Matching runs fontconfig's rules over the pattern, the most of what a font costs to make; a
    // skin asks for the same few faces at many sizes, and the choice depends on nothing else.
    static std::mutex lock;
    static std::map<std::tuple<std::string, bool, bool>, std::optional<FontChoice>> choices;
    std::lock_guard guard(lock);
    auto key = std::make_tuple(family, want_bold, want_italic);
    auto found = choices.find(key);
    if (found == choices.end()) {
        FontChoice matched;
        std::optional<FontChoice> kept;
        // A failed match is stored as an empty optional, so it is not tried again.
        if (match_font(family, want_bold, want_italic, matched))
            kept = matched;
        found = choices.emplace(std::move(key), std::move(kept)).first;
    }
    if (!found->second)
        return false;
    choice = *found->second;
    return true;
}

// Converts 64ths of a pixel to whole pixels, rounding up: 832 gives 13, 833 gives 14.
int round_up_26_6(FT_Pos value) { return int((value + 63) >> 6); }

}

std::unique_ptr<FontFace> FontFace::open(const LOGFONTW& lf)
{
    FT_Library lib = library();
    if (!lib)
        return nullptr;
    bool want_bold = lf.lfWeight >= 600;
    bool want_italic = lf.lfItalic != 0;
    FontChoice choice;
    if (!choose_font(lf, want_bold, want_italic, choice))
        return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, choice.file.c_str(), choice.index, &ft) != 0)
        return nullptr;
    // From here the object owns the face, so a later failure releases it through the destructor.
    std::unique_ptr<FontFace> font(new FontFace);
    font->face = ft;
    font->path = choice.file;
    font->synthetic_bold = want_bold && !choice.bold;
    font->synthetic_italic = want_italic && !choice.italic;
    font->antialiased = lf.lfQuality != NONANTIALIASED_QUALITY;

    // A negative height is the em height in pixels; a positive one the whole cell.
    long pixels = lf.lfHeight < 0 ? -long(lf.lfHeight) : long(lf.lfHeight);
    // Shrinks a cell height to the em height FreeType expects: with 2048 units per em and 2384
    // from ascender to descender, 16 pixels become 13.7, rounded to 14.
    if (lf.lfHeight > 0 && FT_IS_SCALABLE(ft) && ft->ascender - ft->descender > 0)
        pixels = std::lround(double(pixels) * ft->units_per_EM / double(ft->ascender - ft->descender));
    if (pixels == 0)
        pixels = 13;
    pixels = std::clamp(pixels, 1L, 1000L);
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixels)) != 0)
        return nullptr;
    font->ascent_pixels = round_up_26_6(ft->size->metrics.ascender);
    // FreeType's descender is negative below the baseline, hence the sign change.
    font->descent_pixels = round_up_26_6(-ft->size->metrics.descender);
    if (FT_IS_SCALABLE(ft)) {
        double scale = double(ft->size->metrics.y_ppem) / ft->units_per_EM;
        // Font units to pixels. The position is negative below the baseline and is stored as a
        // distance downwards, of at least 1.
        font->underline_pixels = std::max(1, int(std::lround(-ft->underline_position * scale)));
        font->underline_size = std::max(1, int(std::lround(ft->underline_thickness * scale)));
    }
    return font;
}

FontFace::~FontFace()
{
    if (face)
        FT_Done_Face(static_cast<FT_Face>(face));
}

// The reference stays valid as long as the face, since unordered_map does not move its elements
// when it grows.
const FontFace::Glyph& FontFace::glyph(uint32_t code_point)
{
    auto it = glyphs.find(code_point);
    if (it != glyphs.end())
        return it->second;
    // Entered before loading, so a glyph that fails is kept blank and not tried again.
    Glyph& g = glyphs[code_point];
    FT_Face ft = static_cast<FT_Face>(face);
    // A character the font lacks gives index 0, the font's missing-glyph shape.
    FT_UInt index = FT_Get_Char_Index(ft, code_point);
    FT_Int32 flags = antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT | flags) != 0)
        return g;
    // Both styles alter the outline, so they come before rendering; emboldening also widens the
    // advance, which is read afterwards.
    if (synthetic_bold)
        FT_GlyphSlot_Embolden(ft->glyph);
    if (synthetic_italic)
        FT_GlyphSlot_Oblique(ft->glyph);
    // Rounds to the nearest pixel: 470 / 64 is 7.3 and gives 7. It is set before rendering, so a
    // glyph that fails there still takes up its width.
    g.advance = int((ft->glyph->advance.x + 32) >> 6);
    if (FT_Render_Glyph(ft->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return g;
    const FT_Bitmap& bm = ft->glyph->bitmap;
    g.left = ft->glyph->bitmap_left;
    g.top = ft->glyph->bitmap_top;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.coverage.resize(size_t(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y) {
        // pitch is the distance between rows in bytes, which may include padding or be negative,
        // so width cannot stand in for it.
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            // Mono rows hold eight pixels a byte, leftmost in the highest bit: x = 10 is bit 5 of
            // byte 1. Spread to 0 or 255, they read like antialiased coverage.
            uint8_t value = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - (x & 7))) & 1) * 255 : row[x];
            g.coverage[size_t(y) * g.width + x] = value;
        }
    }
    return g;
}

}
