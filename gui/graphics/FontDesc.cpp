/*
 * Parses font descriptions and orders them as map keys. The ordering covers all six fields, so
 * fonts are shared only between descriptions equal in every one.
 */
#include "gui/graphics/FontDesc.h"

#include "base/Text.h"

#include <tuple>

bool FontDesc::parse(const std::wstring& text)
{
    const wchar_t* p = text.data();
    const wchar_t* last = p + text.size();
    p = scan_int(p, last, height);
    if (!p)
        return false;
    bool* flags[] = { &bold, &italic, &underline };
    for (bool* flag : flags) {
        int value = *flag ? 1 : 0;
        p = scan_int(p, last, value);
        if (!p)
            return false;
        *flag = value != 0;
    }
    p = skip_spaces(p, last);
    // With nothing after the numbers the face becomes empty, replacing the default.
    face.assign(p, last);
    return true;
}

bool operator<(const FontDesc& a, const FontDesc& b)
{
    return std::tie(a.scale, a.height, a.bold, a.italic, a.underline, a.face)
        < std::tie(b.scale, b.height, b.bold, b.italic, b.underline, b.face);
}
