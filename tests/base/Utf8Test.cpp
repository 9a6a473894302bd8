/*
 * Checks the conversions between wide text and UTF-8 bytes in both directions, using the older
 * scheme of up to six bytes for 31-bit values. Tables of values and expected bytes drive the
 * length, encoding and decoding checks, and a round trip joins the two directions.
 */
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Utf8, LengthsFollowTheSixByteScheme)
{
    // Pairs the last value of each length with the first of the next: 0x7FF fits the 11 bits of
    // two bytes, 0x800 needs three.
    const std::pair<uint32_t, int> cases[] = {
        { 0x7F, 1 }, { 0x80, 2 }, { 0x7FF, 2 }, { 0x800, 3 }, { 0xFFFF, 3 }, { 0x10000, 4 },
        { 0x1FFFFF, 4 }, { 0x200000, 5 }, { 0x3FFFFFF, 5 }, { 0x4000000, 6 }, { 0x7FFFFFFF, 6 }, { 0x80000000u, 0 },
    };
    for (auto [value, length] : cases)
        EXPECT_EQ(utf8_length(value), length) << std::hex << value;
}

TEST(Utf8, EncodesEveryForm)
{
    struct Case {
        uint32_t value;
        std::vector<BYTE> bytes;
    };
    // 0x20AC splits into 0010, 000010 and 101100, which gives E2, 82 and AC.
    const Case cases[] = {
        { 0x41, { 0x41 } },
        { 0x7FF, { 0xDF, 0xBF } },
        { 0x20AC, { 0xE2, 0x82, 0xAC } },
        { 0x10000, { 0xF0, 0x90, 0x80, 0x80 } },
        { 0x200000, { 0xF8, 0x88, 0x80, 0x80, 0x80 } },
        { 0x7FFFFFFF, { 0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF } },
    };
    for (const Case& c : cases) {
        BYTE out[6] = {};
        int length = utf8_encode(c.value, out);
        EXPECT_EQ(std::vector<BYTE>(out, out + length), c.bytes) << std::hex << c.value;
    }
    // A value without a form returns 0 and writes nothing.
    BYTE untouched[1] = { 0x55 };
    EXPECT_EQ(utf8_encode(0x80000000u, untouched), 0);
    EXPECT_EQ(untouched[0], 0x55);
}

TEST(Utf8, EncodesEachCodeUnitOnItsOwn)
{
    ByteBuffer bytes = to_utf8(std::wstring(L"A") + wchar_t(0xE9));
    EXPECT_EQ(std::vector<BYTE>(bytes.data(), bytes.data() + bytes.length()), (std::vector<BYTE> { 0x41, 0xC3, 0xA9 }));

    // A surrogate pair gives two three-byte forms.
    bytes = to_utf8(std::wstring { wchar_t(0xD83D), wchar_t(0xDE00) });
    EXPECT_EQ(std::vector<BYTE>(bytes.data(), bytes.data() + bytes.length()),
              (std::vector<BYTE> { 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80 }));
    EXPECT_EQ(to_utf8(L"").length(), 0);
}

TEST(Utf8, DecodesUntilTheFirstBadByte)
{
    struct Case {
        std::vector<BYTE> bytes;
        std::wstring text;
    };
    // Text before the bad byte is kept and nothing after it is read: in 41 80 42, 0x80 cannot
    // begin a character, so 0x42 is lost.
    const Case cases[] = {
        { { 0x41, 0xC3, 0xA9 }, std::wstring(L"A") + wchar_t(0xE9) },
        { { 0x41, 0x80, 0x42 }, L"A" },
        { { 0x41, 0xC3 }, L"A" },
        { { 0x41, 0xC3, 0x41 }, L"A" },
        { { 0x41, 0xFE, 0x42 }, L"A" },
        { { 0xFF }, L"" },
        // A four-byte form keeps the low 16 bits of its value: U+1F600 gives 0xF600.
        { { 0xF0, 0x9F, 0x98, 0x80, 0x5A }, std::wstring { wchar_t(0xF600), L'Z' } },
        { { 0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF }, std::wstring { wchar_t(0xFFFF) } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(from_utf8(c.bytes.data(), int(c.bytes.size())), c.text) << testing::PrintToString(c.bytes);
    EXPECT_EQ(from_utf8(nullptr, 0), L"");
}

TEST(Utf8, RoundTripsTheBasicPlane)
{
    std::wstring text;
    // Reaches one-, two- and three-byte forms and stays below the surrogates.
    for (wchar_t c = 1; c < 0x3000; c += 37)
        text.push_back(c);
    ByteBuffer bytes = to_utf8(text);
    EXPECT_EQ(from_utf8(bytes.data(), bytes.length()), text);
}

}
