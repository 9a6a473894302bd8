// Case mapping from the host's own table, whatever the C locale says.
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>

namespace {

struct CasePair {
    wchar_t upper;
    wchar_t lower;
};

// The distance between the cases varies: 32 for A, 1 for 0x0100 and 80 for 0x0401. For 0x00FF the
// capital even has the higher code, so no fixed offset would pass.
const CasePair pairs[] = {
    { L'A', L'a' },       { L'Z', L'z' },       { 0x00C0, 0x00E0 }, { 0x00C9, 0x00E9 }, { 0x00D6, 0x00F6 },
    { 0x00D8, 0x00F8 },   { 0x00DE, 0x00FE },   { 0x0178, 0x00FF }, { 0x0100, 0x0101 }, { 0x0141, 0x0142 },
    { 0x0152, 0x0153 },   { 0x0160, 0x0161 },   { 0x017D, 0x017E }, { 0x0386, 0x03AC }, { 0x0391, 0x03B1 },
    { 0x03A9, 0x03C9 },   { 0x038F, 0x03CE },   { 0x0401, 0x0451 }, { 0x0410, 0x0430 }, { 0x042F, 0x044F },
    { 0x0490, 0x0491 },
};

// 0x00D7 and 0x00F7 lie 32 apart among the letters but are signs, so a rule based on ranges would
// wrongly pair them.
const wchar_t caseless[] = { L'1', L'_', 0x00D7, 0x00F7, 0x00DF, 0x0138, 0x00B5, 0x3042, 0x20AC };

TEST(CaseTable, PairsMapBothWays)
{
    // In the C locale the C library's own mapping cannot be counted on beyond ASCII.
    std::setlocale(LC_ALL, "C");
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << int(pair.upper));
        // One letter has to change and the other has to stay, in both directions.
        wchar_t text[] = { pair.upper, pair.lower, 0 };
        EXPECT_EQ(CharLowerBuffW(text, 2), 2u);
        EXPECT_EQ(text[0], pair.lower);
        EXPECT_EQ(text[1], pair.lower);
        CharUpperW(text);
        EXPECT_EQ(text[0], pair.upper);
        EXPECT_EQ(text[1], pair.upper);
    }
}

TEST(CaseTable, OtherCharactersStay)
{
    for (wchar_t c : caseless) {
        wchar_t text[] = { c, 0 };
        CharLowerW(text);
        EXPECT_EQ(text[0], c);
        CharUpperBuffW(text, 1);
        EXPECT_EQ(text[0], c);
    }
}

TEST(CaseTable, BuffersStopAtTheirLength)
{
    wchar_t text[] = L"ABCDEF";
    EXPECT_EQ(CharLowerBuffW(text, 3), 3u);
    EXPECT_EQ(std::wstring(text), L"abcDEF");
    // The single-character form of the pointer argument.
    LPWSTR single = CharUpperW(reinterpret_cast<LPWSTR>(ULONG_PTR(0x00E9)));
    // The character comes back in the pointer value itself, so the result must not be
    // dereferenced.
    EXPECT_EQ(ULONG_PTR(single), ULONG_PTR(0x00C9));
}

}
