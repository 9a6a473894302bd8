/*
 * Converts text between UTF-8 bytes and UTF-16 code units, one unit per wchar_t. Decoding checks
 * each sequence and builds a local string first, so the caller's output changes only on success.
 * Encoding has no failure result: it joins surrogate pairs and hands every other unit to the same
 * byte writer.
 */
#include "tools/skinc/Utf.h"

#include <cstdint>

bool utf8_to_units(const std::string& bytes, std::wstring& units)
{
    std::wstring result;
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t lead = static_cast<uint8_t>(bytes[i]);
        // Counts the continuation bytes the lead calls for, or gives -1 for a byte that cannot
        // start a character: 0x80 to 0xBF only continue one, 0xC0 and 0xC1 would be overlong, and
        // 0xF5 upward exceeds U+10FFFF.
        const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= bytes.size()))
            return false;
        // The mask keeps the lead's payload bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Smallest code for each length; E0 80 80 decodes to 0 and is refused as overlong.
        static const uint32_t least[] = { 0, 0x80, 0x800, 0x10000 };
        if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            result.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<wchar_t>(code));
        }
        i += extra + 1;
    }
    units = std::move(result);
    return true;
}

std::string units_to_utf8(const std::wstring& units)
{
    std::string out;
    auto put = [&](uint32_t code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | code >> 6));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | code >> 12));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | code >> 18));
            out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    };
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = static_cast<uint16_t>(units[i]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size()) {
            const uint32_t low = static_cast<uint16_t>(units[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
                put(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        put(unit);
    }
    return out;
}
