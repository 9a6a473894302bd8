/*
 * Feeds text to the string table, from memory or through device files in two encodings, and
 * compares the resulting map. Entries accumulate: a later one replaces an earlier one with the
 * same key, both within a text and across loads. A failed load changes neither the entries nor the
 * remembered path.
 */
#include "DeviceFiles.h"

#include "base/StringTable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Entries = std::map<std::wstring, std::wstring>;

// Goes around files and paths by passing a pointer range, whose end is given by the length and not
// by a terminator.
Entries parse(const std::wstring& text)
{
    StringTable table;
    table.add_entries(text.data(), text.data() + text.size());
    return table.entries;
}

struct GrammarCase {
    const wchar_t* text;
    Entries expected;
};

TEST(StringTable, ReadsTheKeyValueGrammar)
{
    // A token ends at a blank or line break and becomes the key, and the rest of the line is the
    // value. A closing = is dropped from the key and fixes the value to that line, so Key= gives
    // an empty value, while a bare Key takes the next line that has text. A line whose key would
    // be empty is dropped.
    const GrammarCase cases[] = {
        { L"Key Text with blanks\r\n", { { L"Key", L"Text with blanks" } } },
        { L"Key= Text\r\n", { { L"Key", L" Text" } } },
        { L"Key=\r\nNext 1\r\n", { { L"Key", L"" }, { L"Next", L"1" } } },
        { L"// Key Text\r\n", {} },
        { L"//Key Text\nA b", { { L"A", L"b" } } },
        { L"/x Text", { { L"/x", L"Text" } } },
        { L"A 1\r\nA 2\r\n", { { L"A", L"2" } } },
        { L"Key\r\n\r\n  Next Value\r\n", { { L"Key", L"Next Value" } } },
        { L"Last value without break", { { L"Last", L"value without break" } } },
        { L"Trailing blanks stay  \r\n", { { L"Trailing", L"blanks stay  " } } },
        { L"= lone\r\nB c", { { L"B", L"c" } } },
        // "Key=Value" is one token: the key takes the next line as its value.
        { L"Portal=X\r\nY\r\n", { { L"Portal=X", L"Y" } } },
        { L"Alone", { { L"Alone", L"" } } },
        { L"  \r\n\t", {} },
        { L"", {} },
    };
    for (const GrammarCase& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
}

TEST(StringTable, BothEncodingsGiveEqualTables)
{
    // A occurs twice, so four lines give three entries. The blank after \xE9 in the narrow text
    // also ends the hex escape.
    const std::wstring text = std::wstring(L"Key Text with blanks\r\nA 1\r\nA 2\r\nCaf") + wchar_t(0xE9) + L" x\r\n";
    ASSERT_TRUE(write_device_file(L"\\wide.lng", utf16le_bytes(text, true)));
    ASSERT_TRUE(write_device_file(L"\\narrow.lng", ascii_bytes("Key Text with blanks\r\nA 1\r\nA 2\r\nCaf\xE9 x\r\n")));
    StringTable wide(L"\\wide.lng");
    StringTable narrow(L"\\narrow.lng");
    EXPECT_EQ(wide.entries, narrow.entries);
    EXPECT_EQ(wide.entries.size(), 3u);
    EXPECT_EQ(wide.get(L"A", L"none"), L"2");
}

TEST(StringTable, LoadsAddToTheTable)
{
    ASSERT_TRUE(write_device_file(L"\\first.lng", ascii_bytes("One 1\r\nShared first\r\n")));
    ASSERT_TRUE(write_device_file(L"\\second.lng", ascii_bytes("Shared second\r\nTwo 2\r\n")));
    StringTable table(L"\\first.lng");
    EXPECT_EQ(table.path, L"\\first.lng");
    EXPECT_TRUE(table.load(L"\\second.lng"));
    EXPECT_EQ(table.path, L"\\second.lng");
    EXPECT_EQ(table.get(L"One", L""), L"1");
    EXPECT_EQ(table.get(L"Two", L""), L"2");
    EXPECT_EQ(table.get(L"Shared", L""), L"second");
    const std::wstring fallback = L"fallback";
    // Compares addresses: for an absent key get returns the caller's fallback itself and not a
    // copy, so the fallback must live as long as the result is used.
    EXPECT_EQ(&table.get(L"absent", fallback), &fallback);
}

TEST(StringTable, AMissingFileKeepsTheTable)
{
    ASSERT_TRUE(write_device_file(L"\\first.lng", ascii_bytes("One 1")));
    StringTable table(L"\\first.lng");
    EXPECT_FALSE(table.load(L"\\missing.lng"));
    EXPECT_EQ(table.path, L"\\first.lng");
    EXPECT_EQ(table.get(L"One", L""), L"1");
    // A constructor given a missing file still remembers the path, just as it was written, whereas
    // a failed load keeps the old one.
    StringTable missing(L"%app_path%/none.lng");
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_EQ(missing.path, L"%app_path%/none.lng");
}

}
