/*
 * Pins down number scanning, bool names, number formatting, code page conversion, string building
 * and a few small text and ownership helpers. The scanners take a pointer range and return the
 * position after the number, or null on failure, and the text_to functions show the same results
 * for a whole text. Outputs are preset to unlikely values because failure comes in two kinds: one
 * leaves the output alone and the other sets it to 0.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cfloat>
#include <climits>
#include <cstring>

namespace {

struct IntCase {
    const wchar_t* text;
    bool succeeds;
    int expected;       // the output afterwards, from a preset of 777
    // Written as 0 in the failing cases, where it is not compared.
    size_t consumed;    // characters before the returned position, when it succeeds
};

// GoogleTest finds this overload through the namespace of IntCase, so a failing case is named by
// its text and not by its raw bytes.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::wstring(c.text));
}

class ScanIntTest : public testing::TestWithParam<IntCase> { };

TEST_P(ScanIntTest, FollowsTheLenientRules)
{
    const IntCase& c = GetParam();
    std::wstring text(c.text);
    int value = 777;
    const wchar_t* end = scan_int(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(end != nullptr, c.succeeds) << "text: \"" << testing::PrintToString(text) << "\"";
    EXPECT_EQ(value, c.expected);
    // The result is null on failure, and subtracting pointers is meaningful only within the same
    // text.
    if (end) {
        EXPECT_EQ(size_t(end - text.data()), c.consumed);
    }
}

// When the text ends before a digit could come, as in "+", the output stays 777, but when some
// other character stands there, as in "-x", it becomes 0. Leading blanks and the sign count as
// consumed, so " \t-42" gives 5. The 20 nines are 10^20 - 1, whose low 32 bits are 1661992959.
INSTANTIATE_TEST_SUITE_P(Cases, ScanIntTest,
    testing::Values(
        IntCase { L"", false, 777, 0 },
        IntCase { L"  ", false, 777, 0 },
        IntCase { L"+", false, 777, 0 },
        IntCase { L" -", false, 777, 0 },
        IntCase { L"abc", false, 0, 0 },
        IntCase { L"-x", false, 0, 0 },
        IntCase { L"42", true, 42, 2 },
        IntCase { L" \t-42", true, -42, 5 },
        IntCase { L"+7", true, 7, 2 },
        IntCase { L"12ab", true, 12, 2 },
        IntCase { L"2147483647", true, INT_MAX, 10 },
        IntCase { L"-2147483648", true, INT_MIN, 11 },
        // Overlong numbers wrap around in 32 bits, without overflowing a signed int.
        IntCase { L"2147483648", true, INT_MIN, 10 },
        IntCase { L"4294967296", true, 0, 10 },
        IntCase { L"99999999999999999999", true, int32_t(uint32_t(1661992959u)), 20 }));

struct DoubleCase {
    const wchar_t* text;
    bool succeeds;
    double expected; // from a preset of 7.5
    size_t consumed; // characters before the returned position, when it succeeds
};

void PrintTo(const DoubleCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::wstring(c.text));
}

class ScanDoubleTest : public testing::TestWithParam<DoubleCase> { };

TEST_P(ScanDoubleTest, FollowsTheLenientRules)
{
    const DoubleCase& c = GetParam();
    std::wstring text(c.text);
    double value = 7.5;
    const wchar_t* end = scan_double(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(end != nullptr, c.succeeds) << testing::PrintToString(text);
    // Allows a few units in the last place, since a value built up digit by digit need not be the
    // nearest double.
    EXPECT_DOUBLE_EQ(value, c.expected) << testing::PrintToString(text);
    if (end) {
        EXPECT_EQ(size_t(end - text.data()), c.consumed) << testing::PrintToString(text);
    }
}

// Digits may be missing on one side of the point but not on both. After e a whole number must
// follow, and it may have blanks before it, so "1e 2" is 100 with 4 characters consumed. With "1e"
// the 1 has already been read, yet the output keeps 7.5: a failed exponent must not leave a
// partial result behind.
INSTANTIATE_TEST_SUITE_P(Cases, ScanDoubleTest,
    testing::Values(
        DoubleCase { L"5.", true, 5, 2 },
        DoubleCase { L".5", true, 0.5, 2 },
        DoubleCase { L"1e3", true, 1000, 3 },
        DoubleCase { L"-2.5E-1", true, -0.25, 7 },
        DoubleCase { L"1e 2", true, 100, 4 },
        DoubleCase { L" +3.25", true, 3.25, 6 },
        DoubleCase { L"12.5px", true, 12.5, 4 },
        DoubleCase { L"5.e2", true, 500, 4 },
        DoubleCase { L"1e", false, 7.5, 0 },
        DoubleCase { L"1ex", false, 7.5, 0 },
        DoubleCase { L"x", false, 0, 0 },
        DoubleCase { L".", false, 0, 0 },
        DoubleCase { L"  ", false, 7.5, 0 },
        DoubleCase { L"-", false, 7.5, 0 },
        DoubleCase { L"", false, 7.5, 0 }));

TEST(ScanDouble, ReturnsThePositionAfterTheExponent)
{
    std::wstring text = L"2e+2 rest";
    double value = 0;
    const wchar_t* end = scan_double(text.data(), text.data() + text.size(), value);
    ASSERT_NE(end, nullptr);
    // The pointer can start a string because the text's own terminator follows its last character.
    // Four characters, 2e+2, were consumed.
    EXPECT_EQ(std::wstring(end), L" rest");
    EXPECT_DOUBLE_EQ(value, 200);
}

TEST(TextToValue, ConvertsWholeTexts)
{
    int i = 5;
    EXPECT_TRUE(text_to_int(L" -42", i));
    EXPECT_EQ(i, -42);
    i = 5;
    // The two kinds of failure again: a lone sign keeps the 5, while letters set the output to 0.
    EXPECT_FALSE(text_to_int(L"+", i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(text_to_int(L"abc", i));
    EXPECT_EQ(i, 0);

    double d = 1;
    EXPECT_TRUE(text_to_double(L"3.25", d));
    EXPECT_EQ(d, 3.25);
    d = 1;
    EXPECT_FALSE(text_to_double(L"1e", d));
    EXPECT_EQ(d, 1);

    std::wstring s;
    EXPECT_TRUE(text_to_string(L"any text", s));
    EXPECT_EQ(s, L"any text");
}

// The whole text has to match one of eight spellings exactly, so a trailing blank or mixed case
// such as tRUE is refused.
TEST(Bools, ParseOnlyTheNamesOfTheTable)
{
    struct Case {
        const wchar_t* text;
        bool accepted;
        bool value;
    };
    const Case cases[] = {
        { L"true", true, true }, { L"false", true, false }, { L"True", true, true }, { L"False", true, false },
        { L"TRUE", true, true }, { L"FALSE", true, false }, { L"1", true, true }, { L"0", true, false },
        { L"yes", false, false }, { L"true ", false, false }, { L"tRUE", false, false }, { L"", false, false },
    };
    for (const Case& c : cases) {
        // Running both presets shows that an accepted text really writes its value and that a
        // refused one keeps whatever was there, which a single preset could hide.
        for (bool preset : { false, true }) {
            bool value = preset;
            EXPECT_EQ(text_to_bool(c.text, value), c.accepted) << testing::PrintToString(std::wstring(c.text));
            EXPECT_EQ(value, c.accepted ? c.value : preset);
        }
    }
}

TEST(Bools, FormatAsTheFirstNames)
{
    std::wstring text;
    EXPECT_TRUE(bool_to_text(true, text));
    EXPECT_EQ(text, L"true");
    EXPECT_TRUE(bool_to_text(false, text));
    EXPECT_EQ(text, L"false");
    // The name is 8-bit text, and its length leaves out the terminator.
    const char* name = nullptr;
    int length = 0;
    EXPECT_TRUE(find_bool_name(false, name, length));
    EXPECT_STREQ(name, "false");
    EXPECT_EQ(length, 5);
}

TEST(NumberFormatting, UsesTheFixedForms)
{
    FormattedNumber n = format_int(-12);
    EXPECT_EQ(std::string(n.begin(), n.end()), "-12");
    // This number does not fit in 32 bits, so it would come out changed if it passed through an
    // int.
    n = format_long(-9000000000L);
    EXPECT_EQ(std::string(n.begin(), n.end()), "-9000000000");
    n = format_double(0.5);
    EXPECT_EQ(std::string(n.begin(), n.end()), "0.500000");
    std::wstring text;
    EXPECT_TRUE(double_to_text(80, text));
    EXPECT_EQ(text, L"80.000000");
    // The magnitude of INT_MIN does not fit in an int, so formatting by negating the value first
    // would overflow.
    EXPECT_TRUE(int_to_text(INT_MIN, text));
    EXPECT_EQ(text, L"-2147483648");
}

TEST(NumberFormatting, HoldsTheLargestDoublesWhole)
{
    FormattedNumber n = format_double(-DBL_MAX);
    std::string text(n.begin(), n.end());
    // One sign, 309 digits before the point and 7 characters for .000000 make 317, so the buffer
    // needs room for at least 318 with the terminator.
    EXPECT_EQ(text.size(), 1 + 309 + 7u);
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
    EXPECT_EQ(std::strlen(n.text), text.size());
}

TEST(CodePage, ConvertsThroughWindows1252)
{
    // An empty input must clear the output and succeed. It needs care because MultiByteToWideChar
    // itself reports a length of 0 as an error.
    std::wstring wide = L"unchanged";
    EXPECT_TRUE(multibyte_to_wide("", 0, wide));
    EXPECT_EQ(wide, L"");

    const char cafe[] = "Caf\xE9 \x80";
    // The length 6 leaves out the array's terminator, which would otherwise become part of the
    // text. In this code page 0x80 is the euro sign, U+20AC.
    EXPECT_TRUE(multibyte_to_wide(cafe, 6, wide));
    EXPECT_EQ(wide, std::wstring(L"Caf") + wchar_t(0xE9) + L" " + wchar_t(0x20AC));

    std::string narrow;
    EXPECT_TRUE(text_to_narrow(wide, narrow));
    EXPECT_EQ(narrow, std::string(cafe, 6));
    EXPECT_TRUE(text_to_wide(std::string(cafe, 6), wide));
    EXPECT_EQ(wide.size(), 6u);
}

TEST(Builders, AppendTextAndNumbers)
{
    std::wstring s;
    // Each << gives back the string, so wide text, narrow text and numbers can be mixed in one
    // chain.
    s << L"a" << std::wstring(L"b") << "c" << std::string("d") << 12 << -3;
    EXPECT_EQ(s, L"abcd12-3");

    // 8-bit text is widened through the code page, not byte by byte.
    std::wstring euro;
    euro << "\x80" << std::string("\x9C");
    EXPECT_EQ(euro, std::wstring(1, wchar_t(0x20AC)) + wchar_t(0x0153));

    // Platform counts and sizes must pick an overload, and keep their full value.
    std::wstring counts;
    // Both values are out of range for an int: taken as one, this would read -294967296 and the
    // size below -1.
    DWORD tick = 4000000000u;
    size_t size = 18446744073709551615ull;
    long negative = -7;
    counts << tick << L" " << size << L" " << negative;
    EXPECT_EQ(counts, L"4000000000 18446744073709551615 -7");

    std::string narrow = "n=";
    narrow << 5 << std::wstring(L"!");
    EXPECT_EQ(narrow, "n=5!");

    EXPECT_EQ(std::wstring(L"ab") + L'c', L"abc");
    EXPECT_TRUE(std::wstring(L"Ab") == L"Ab");
    EXPECT_FALSE(std::wstring(L"Ab") == L"ab");
}

TEST(Case, FoldsBeyondAscii)
{
    std::wstring mixed = std::wstring(L"Play.GIF ") + wchar_t(0xC9);
    EXPECT_EQ(to_lower(mixed), std::wstring(L"play.gif ") + wchar_t(0xE9));
    EXPECT_EQ(to_upper(L"english.lng"), L"ENGLISH.LNG");
    EXPECT_EQ(to_lower(L""), L"");
}

// The replacement may contain the pattern: each a in aa becomes ba, and a search that started
// again inside the new text would never finish.
TEST(ReplaceAll, ResumesAfterEachReplacement)
{
    EXPECT_EQ(replace_all(L"aa", L"a", L"ba"), L"baba");
    EXPECT_EQ(replace_all(L"x.y.z", L".", L"\\"), L"x\\y\\z");
    EXPECT_EQ(replace_all(L"abc", L"abc", L""), L"");
}

// An empty pattern matches at each position without using up any text, so it has to be a case of
// its own.
TEST(ReplaceAll, AnEmptyPatternLeavesTheTextAlone)
{
    EXPECT_EQ(replace_all(L"abc", L"", L"x"), L"abc");
}

TEST(Clamp, KeepsTheRange)
{
    EXPECT_EQ(clamp(1.5, 0, 1), 1);
    EXPECT_EQ(clamp(-1, 0, 1), 0);
    EXPECT_EQ(clamp(0.25, 0, 1), 0.25);
}

TEST(Scanning, SpacesAndTokens)
{
    // U+3000, the wide blank of East Asian text, ends the token just as an ordinary blank does.
    // The four characters before Key are skipped first.
    std::wstring text = L" \t\r\nKey\u3000Value";
    const wchar_t* first = text.data();
    const wchar_t* last = first + text.size();
    const wchar_t* p = skip_spaces(first, last);
    EXPECT_EQ(p - first, 4);
    // The token's old content is replaced, not added to.
    std::wstring token = L"old";
    p = read_token(token, p, last);
    EXPECT_EQ(token, L"Key");
    EXPECT_TRUE(is_space(*p));
    // Digits of other scripts are refused. Subtracting L'0' from this one would give 1585 and not
    // 1.
    EXPECT_FALSE(is_digit(wchar_t(0x0661)));
    EXPECT_TRUE(is_digit(L'7'));
}

struct Shape {
    virtual ~Shape() = default;
};
// Counts in its own destructor, which runs through a Shape pointer only because the base
// destructor is virtual. The counter is held by reference and must outlive the object.
struct CountedShape : Shape {
    explicit CountedShape(int& deaths)
        : deaths(deaths)
    {
    }
    ~CountedShape() override { ++deaths; }
    int& deaths;
};

TEST(ScopedGuards, DeleteThroughTheVirtualDestructor)
{
    int deaths = 0;
    {
        ScopedPointer<Shape> owned(new CountedShape(deaths));
        ScopedPointer<Shape> none;
        EXPECT_EQ(none.get(), nullptr);
    }
    EXPECT_EQ(deaths, 1);
    ScopedArray<int> numbers(new int[3] { 1, 2, 3 });
    EXPECT_EQ(numbers[2], 3);
}

}
