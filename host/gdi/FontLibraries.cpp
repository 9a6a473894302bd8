// The FreeType and fontconfig functions the host's fonts call, each forwarding to its library,
// loaded when the first face is made (LazyLibrary). A new call into either needs its line here.
#include "host/kernel/LazyLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace {

// One object serves every FreeType entry below, so they all share a single library. It is built on
// the first call, and the language makes that first call safe when several threads arrive
// together.
cehost::LazyLibrary& freetype()
{
    static cehost::LazyLibrary library(CEHOST_FREETYPE_LIBRARY);
    return library;
}

// Kept apart from FreeType because the two are not always needed together: with the test font
// setting, choose_font returns before match_font, and the font code makes no fontconfig call.
cehost::LazyLibrary& fontconfig()
{
    static cehost::LazyLibrary library(CEHOST_FONTCONFIG_LIBRARY);
    return library;
}

}

// Each entry names its library's accessor, a value to stand for failure, the return type, the
// function, its parameters and the arguments passed on. The failure value must be one the callers
// in FontFace.cpp already handle: an FT_Error other than 0 makes library or open give null, a null
// pattern makes match_font return false, and glyph index 0 is the missing glyph. Functions
// returning void leave that place empty. The parameter list has to agree with the library's own
// header, which is included above and declares the same function.
CEHOST_LAZY(freetype, FT_Err_Cannot_Open_Resource, FT_Error, FT_Init_FreeType, (FT_Library* library), (library))
CEHOST_LAZY(freetype, FT_Err_Cannot_Open_Resource, FT_Error, FT_New_Face,
            (FT_Library library, const char* path, FT_Long index, FT_Face* face), (library, path, index, face))
CEHOST_LAZY(freetype, FT_Err_Invalid_Handle, FT_Error, FT_Done_Face, (FT_Face face), (face))
CEHOST_LAZY(freetype, FT_Err_Invalid_Handle, FT_Error, FT_Set_Pixel_Sizes, (FT_Face face, FT_UInt width, FT_UInt height),
            (face, width, height))
CEHOST_LAZY(freetype, 0, FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong code), (face, code))
CEHOST_LAZY(freetype, FT_Err_Invalid_Handle, FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph, FT_Int32 flags),
            (face, glyph, flags))
CEHOST_LAZY(freetype, FT_Err_Invalid_Handle, FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode mode),
            (slot, mode))
CEHOST_LAZY(freetype, , void, FT_GlyphSlot_Embolden, (FT_GlyphSlot slot), (slot))
CEHOST_LAZY(freetype, , void, FT_GlyphSlot_Oblique, (FT_GlyphSlot slot), (slot))

CEHOST_LAZY(fontconfig, nullptr, FcPattern*, FcPatternCreate, (void), ())
CEHOST_LAZY(fontconfig, , void, FcPatternDestroy, (FcPattern* pattern), (pattern))
CEHOST_LAZY(fontconfig, FcFalse, FcBool, FcPatternAddString, (FcPattern* pattern, const char* object, const FcChar8* value),
            (pattern, object, value))
CEHOST_LAZY(fontconfig, FcFalse, FcBool, FcPatternAddInteger, (FcPattern* pattern, const char* object, int value),
            (pattern, object, value))
CEHOST_LAZY(fontconfig, FcFalse, FcBool, FcPatternAddBool, (FcPattern* pattern, const char* object, FcBool value),
            (pattern, object, value))
CEHOST_LAZY(fontconfig, FcResultNoMatch, FcResult, FcPatternGetString,
            (const FcPattern* pattern, const char* object, int n, FcChar8** value), (pattern, object, n, value))
CEHOST_LAZY(fontconfig, FcResultNoMatch, FcResult, FcPatternGetInteger,
            (const FcPattern* pattern, const char* object, int n, int* value), (pattern, object, n, value))
CEHOST_LAZY(fontconfig, FcFalse, FcBool, FcConfigSubstitute, (FcConfig* config, FcPattern* pattern, FcMatchKind kind),
            (config, pattern, kind))
CEHOST_LAZY(fontconfig, , void, FcDefaultSubstitute, (FcPattern* pattern), (pattern))
CEHOST_LAZY(fontconfig, nullptr, FcPattern*, FcFontMatch, (FcConfig* config, FcPattern* pattern, FcResult* result),
            (config, pattern, result))
