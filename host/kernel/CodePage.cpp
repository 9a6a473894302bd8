// Windows-1252 as the ANSI code page and UTF-8, with the platform's sizing rules: a count of -1
// includes the terminator, an output size of 0 asks for the needed size, and a buffer that is too
// small fails without a partial result being reported.
#include <windows.h>

#include "host/kernel/TextConversion.h"

#include <string>

namespace {

// 0x80..0x9F; the five bytes the code page leaves undefined map to the C1 controls of their value.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int cp1252_byte(uint32_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return int(unit);
    for (int i = 0; i < 32; ++i) {
        if (cp1252_high[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

// The letters the code page holds precomposed, by combining mark: the base letters and, in the same
// order, what each becomes with the mark.
struct Composition {
    char16_t mark;
    const char16_t* bases;
    const char16_t* composed;
};
constexpr Composition compositions[] = {
    { 0x0300, u"AEIOUaeiou", u"\u00C0\u00C8\u00CC\u00D2\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9" },
    { 0x0301, u"AEIOUYaeiouy", u"\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA\u00FD" },
    { 0x0302, u"AEIOUaeiou", u"\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB" },
    { 0x0303, u"ANOano", u"\u00C3\u00D1\u00D5\u00E3\u00F1\u00F5" },
    { 0x0308, u"AEIOUYaeiouy", u"\u00C4\u00CB\u00CF\u00D6\u00DC\u0178\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF" },
    { 0x030A, u"Aa", u"\u00C5\u00E5" },
    { 0x030C, u"SZsz", u"\u0160\u017D\u0161\u017E" },
    { 0x0327, u"Cc", u"\u00C7\u00E7" },
};

// The precomposed letter of a base and a combining mark, 0 when the code page has none.
uint32_t compose(uint32_t base, uint32_t mark)
{
    for (const Composition& c : compositions) {
        if (c.mark != mark)
            continue;
        for (size_t i = 0; c.bases[i]; ++i)
            if (c.bases[i] == base)
                return c.composed[i];
    }
    return 0;
}

bool known_code_page(UINT code_page)
{
    return code_page == CP_ACP || code_page == 1252 || code_page == CP_UTF8;
}

// Copies the converted text to the caller's buffer with the sizing rules shared by both directions.
template <typename Char, typename Text>
int deliver(const Text& text, Char* out, int out_size)
{
    if (text.size() > 0x7FFFFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    int needed = int(text.size());
    if (out_size == 0)
        return needed;
    if (needed > out_size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < needed; ++i)
        out[i] = Char(text[size_t(i)]);
    return needed;
}

}

UINT GetACP()
{
    return 1252;
}

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar)
{
    if (!known_code_page(CodePage) || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0
        || (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = cbMultiByte == -1 ? std::char_traits<char>::length(lpMultiByteStr) + 1 : size_t(cbMultiByte);
    const auto* p = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
    const auto* end = p + length;
    std::wstring text;
    text.reserve(length);
    if (CodePage != CP_UTF8) {
        for (; p < end; ++p)
            text += wchar_t(*p >= 0x80 && *p < 0xA0 ? cp1252_high[*p - 0x80] : *p);
        return deliver(text, lpWideCharStr, cchWideChar);
    }
    while (p < end) {
        uint32_t c = 0;
        size_t step = cehost::decode_utf8(p, end, c);
        if (step == 0) {
            if (dwFlags & MB_ERR_INVALID_CHARS) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            c = 0xFFFD;
            step = 1;
        }
        p += step;
        if (c >= 0x10000) {
            text += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            text += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += wchar_t(c);
        }
    }
    return deliver(text, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    if (!known_code_page(CodePage) || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0
        || (cbMultiByte > 0 && !lpMultiByteStr)
        || (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = cchWideChar == -1 ? std::char_traits<wchar_t>::length(lpWideCharStr) + 1 : size_t(cchWideChar);
    std::string text;
    text.reserve(length);
    if (CodePage != CP_UTF8) {
        char substitute = lpDefaultChar ? *lpDefaultChar : '?';
        bool used_default = false;
        bool composite_check = (dwFlags & WC_COMPOSITECHECK) != 0;
        for (size_t i = 0; i < length; ++i) {
            uint32_t unit = uint32_t(lpWideCharStr[i]);
            // A base letter with a combining mark becomes the one letter the code page holds for
            // both; a mark it cannot take stays apart (and has no byte of its own).
            if (uint32_t both = composite_check && i + 1 < length ? compose(unit, uint32_t(lpWideCharStr[i + 1])) : 0) {
                unit = both;
                ++i;
            }
            int byte = cp1252_byte(unit);
            used_default |= byte < 0;
            text += byte < 0 ? substitute : char(byte);
        }
        if (lpUsedDefaultChar)
            *lpUsedDefaultChar = used_default;
        return deliver(text, lpMultiByteStr, cbMultiByte);
    }
    // A lone surrogate becomes U+FFFD.
    text = cehost::utf16_to_utf8_lossy(std::wstring_view(lpWideCharStr, length));
    return deliver(text, lpMultiByteStr, cbMultiByte);
}
