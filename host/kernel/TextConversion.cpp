/*
 * Converts text between UTF-8 and 16-bit units, one character at a time. Both strict directions
 * stop at the first bad input and leave what was converted so far in `out`, so callers must look
 * at the result. The lossy form repairs its input first and then uses the strict one.
 */
#include "host/kernel/TextConversion.h"

namespace cehost {

size_t decode_utf8(const unsigned char* p, const unsigned char* end, uint32_t& code_point)
{
    // Read without a check, so `p` must lie before `end`.
    uint32_t c = p[0];
    if (c < 0x80) {
        code_point = c;
        return 1;
    }
    // The leading bits give the length: 110 for 2 bytes, 1110 for 3, 11110 for 4. Anything else,
    // such as a stray continuation byte, gives 0.
    size_t length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || size_t(end - p) < length)
        return 0;
    c &= 0x7F >> length;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Indexed by length. The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, so
    // they are refused as overlong.
    static constexpr uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (c < smallest[length] || c > 0x10FFFF || is_high_surrogate(c) || is_low_surrogate(c))
        return 0;
    code_point = c;
    return length;
}

bool utf16_to_utf8(std::wstring_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = uint32_t(text[i]) & 0xFFFF;
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(uint32_t(text[i + 1]) & 0xFFFF)) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + ((uint32_t(text[i + 1]) & 0xFFFF) - 0xDC00);
            ++i;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            return false;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return true;
}

std::string utf16_to_utf8_lossy(std::wstring_view text)
{
    std::wstring units(text);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = uint32_t(units[i]);
        // The strict conversion looks at the low 16 bits only, so a larger unit would turn into
        // another character if it were not replaced here.
        if (c > 0xFFFF)
            units[i] = 0xFFFD;
        else if (is_high_surrogate(c) && i + 1 < units.size() && is_low_surrogate(uint32_t(units[i + 1])))
            ++i;
        else if (is_high_surrogate(c) || is_low_surrogate(c))
            units[i] = 0xFFFD;
    }
    std::string out;
    // No lone surrogate is left by now, so this cannot fail.
    utf16_to_utf8(units, out);
    return out;
}

bool utf8_to_utf16(std::string_view text, std::wstring& out)
{
    out.clear();
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        uint32_t c = 0;
        size_t length = decode_utf8(p, end, c);
        if (length == 0)
            return false;
        p += length;
        if (c >= 0x10000) {
            // The reverse of the joining above: 0x1F600 less 0x10000 is 0xF600, whose upper bits
            // give D83D and whose low ten bits give DE00.
            out += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            out += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += wchar_t(c);
        }
    }
    return true;
}

}
