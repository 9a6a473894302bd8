// Windows-1252 and UTF-8 conversions with the platform's sizing rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Asks for the size with no output buffer, then converts into a string of that size. The length is
// passed explicitly, so no terminator is counted or stored. Both calls take the same flags because
// flags can change the result. A size of 0, from empty input or a refused call, gives an empty
// string.
std::wstring widen(UINT code_page, const std::string& bytes, DWORD flags = 0)
{
    int size = MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(size_t(size), L'\0');
    if (size > 0)
        MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), text.data(), size);
    return text;
}

// The reverse of widen, with the same two calls. used_default goes to both, so after a conversion
// it holds the answer of the second one.
std::string narrow(UINT code_page, const std::wstring& text, BOOL* used_default = nullptr, DWORD flags = 0)
{
    int size = WideCharToMultiByte(code_page, flags, text.data(), int(text.size()), nullptr, 0, nullptr, used_default);
    std::string bytes(size_t(size), '\0');
    if (size > 0)
        WideCharToMultiByte(code_page, flags, text.data(), int(text.size()), bytes.data(), size, nullptr, used_default);
    return bytes;
}

TEST(CodePage, TheAnsiPageIsWindows1252)
{
    EXPECT_EQ(GetACP(), 1252u);
    struct Case {
        unsigned char byte;
        wchar_t unit;
    };
    // 0x80 to 0x9F is where this page departs from Latin-1: 0x80 is the euro sign, U+20AC. The
    // bytes without a character of their own, such as 0x81 and 0x8D, map to the unit of the same
    // value, so they too survive the way back.
    const Case cases[] = {
        { 0x41, L'A' },     { 0x80, 0x20AC }, { 0x81, 0x0081 }, { 0x8A, 0x0160 }, { 0x8D, 0x008D }, { 0x8F, 0x008F },
        { 0x90, 0x0090 },   { 0x92, 0x2019 }, { 0x9D, 0x009D }, { 0x9F, 0x0178 }, { 0xA0, 0x00A0 }, { 0xE9, 0x00E9 },
        { 0xFF, 0x00FF },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.byte));
        EXPECT_EQ(widen(CP_ACP, std::string(1, char(c.byte))), std::wstring(1, c.unit));
        EXPECT_EQ(narrow(CP_ACP, std::wstring(1, c.unit)), std::string(1, char(c.byte)));
    }
    std::string every_byte;
    // Zero is left out; the other 255 byte values must come back unchanged.
    for (int b = 1; b < 256; ++b)
        every_byte += char(b);
    EXPECT_EQ(narrow(CP_ACP, widen(CP_ACP, every_byte)), every_byte);
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    BOOL used_default = FALSE;
    // U+0100 and U+4E2D have no place in the page and become question marks, while the euro sign
    // does and becomes 0x80.
    EXPECT_EQ(narrow(CP_ACP, L"a\u0100b\u4E2D\u20AC", &used_default), "a?b?\x80");
    EXPECT_TRUE(used_default);
    // The flag is still TRUE from the call before, so this also shows that a clean conversion
    // resets it.
    EXPECT_EQ(narrow(CP_ACP, L"plain", &used_default), "plain");
    EXPECT_FALSE(used_default);
}

TEST(CodePage, CompositeCheckJoinsALetterAndItsMarkWhereThePageHoldsBoth)
{
    struct Case {
        const wchar_t* text;
        const char* composed;
        const char* apart;
    };
    // A mark joins only the letter right before it, and only if the page holds the result. x with
    // an acute has no such byte, so its mark becomes a question mark; a mark ahead of the letter
    // stays alone; of two marks on an e the first is joined and the second is left over.
    const Case cases[] = {
        { L"e\u0301", "\xE9", "e?" },
        { L"Cafe\u0301!", "Caf\xE9!", "Cafe?!" },
        { L"A\u030A", "\xC5", "A?" },
        { L"n\u0303", "\xF1", "n?" },
        { L"c\u0327", "\xE7", "c?" },
        { L"u\u0308", "\xFC", "u?" },
        { L"Y\u0308", "\x9F", "Y?" },
        { L"s\u030C", "\x9A", "s?" },
        { L"Z\u030C", "\x8E", "Z?" },
        { L"x\u0301", "x?", "x?" },
        { L"\u0301e", "?e", "?e" },
        { L"e\u0301\u0301", "\xE9?", "e??" },
        { L"\u00E9", "\xE9", "\xE9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.apart));
        EXPECT_EQ(narrow(CP_ACP, c.text, nullptr, WC_COMPOSITECHECK), c.composed);
        EXPECT_EQ(narrow(CP_ACP, c.text), c.apart) << "only asked for, letters are joined";
    }
    // As many bytes as there are characters is room enough; the joined letter takes one.
    char bytes[2] = { 'x', 'x' };
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, L"e\u0301", 2, bytes, 2, nullptr, nullptr), 1);
    EXPECT_EQ(bytes[0], '\xE9');
}

TEST(CodePage, SizingRules)
{
    wchar_t wide[8] {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4) << "-1 counts the terminator";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(std::wstring(wide), L"abc");
    // With an explicit length no terminator is written, so three units are enough.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 3), 3);
    // The terminator makes it four units, one more than the buffer has; the call returns 0 instead
    // of a cut text.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // A length of 0 is an error, not an empty conversion.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    char bytes[8] {};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u00e9t\u00e9", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u00e9t\u00e9", -1, bytes, 4, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes), "\xe9t\xe9");
    // In UTF-8 each e with an acute takes two bytes: 2 + 1 + 2 and the terminator make 6, so 4 is
    // too small and 6 fits exactly.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9t\u00e9", -1, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9t\u00e9", -1, bytes, 6, nullptr, nullptr), 6);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 8), 0) << "no other code page";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, Utf8JoinsAndSplitsSurrogatePairs)
{
    // D83C and DFB5 together are U+1F3B5, which is four bytes in UTF-8.
    const std::wstring pair { L'x', wchar_t(0xD83C), wchar_t(0xDFB5), L'y' };
    EXPECT_EQ(narrow(CP_UTF8, pair), "x\xF0\x9F\x8E\xB5y");
    EXPECT_EQ(widen(CP_UTF8, "x\xF0\x9F\x8E\xB5y"), pair);
    EXPECT_EQ(widen(CP_UTF8, "Caf\xC3\xA9 \xE2\x82\xAC"), L"Caf\u00e9 \u20ac");
    // A low surrogate with no high one before it becomes U+FFFD, the bytes EF BF BD. The literal
    // is split because the b would otherwise be read as another hex digit.
    EXPECT_EQ(narrow(CP_UTF8, std::wstring { L'a', wchar_t(0xDC00), L'b' }), "a\xEF\xBF\xBD" "b");
    // A byte that can start nothing and a sequence cut off by the end each give one U+FFFD.
    EXPECT_EQ(widen(CP_UTF8, "a\xFF" "b\xC3"), L"a\uFFFDb\uFFFD");
    EXPECT_EQ(widen(CP_UTF8, "\xC0\xAF"), L"\uFFFD\uFFFD") << "an overlong form is no character";
    // With this flag the same bad byte fails the whole call instead of being replaced.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

}
