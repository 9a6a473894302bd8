/*
 * Checks how file bytes are told apart as UTF-16 or 8-bit text. read_text fills one of its two
 * outputs, leaves the other alone and returns true for the wide one. The bytes FF FE at the start
 * together with an even length select UTF-16, and other content is taken as 8-bit.
 */
#include "DeviceFiles.h"

#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ReadResult {
    bool wide_used;
    std::string narrow;
    std::wstring wide;
};

// Both outputs are preset, so a test can see which one read_text left alone. Each call writes the
// same file anew.
ReadResult read_bytes(const Bytes& bytes, int max_bytes = INT_MAX)
{
    write_device_file(L"\\t.txt", bytes);
    File file(L"\\t.txt", File::READ);
    ReadResult result { false, "untouched", L"untouched" };
    result.wide_used = read_text(file, result.narrow, result.wide, max_bytes);
    return result;
}

TEST(ReadText, TakesUtf16WithTheMark)
{
    ReadResult r = read_bytes(utf16le_bytes(std::wstring(L"Key ") + wchar_t(0x20AC), true));
    EXPECT_TRUE(r.wide_used);
    EXPECT_EQ(r.wide, std::wstring(L"Key ") + wchar_t(0x20AC));
    EXPECT_EQ(r.narrow, "untouched");
}

TEST(ReadText, TakesEightBitTextOtherwise)
{
    ReadResult r = read_bytes(ascii_bytes("K Caf\xE9\r\n"));
    EXPECT_FALSE(r.wide_used);
    EXPECT_EQ(r.narrow, "K Caf\xE9\r\n");
    EXPECT_EQ(r.wide, L"untouched");
}

TEST(ReadText, OddOrTinyTextsAreEightBit)
{
    // Three bytes cannot be whole 16-bit units, so the mark stays in the text as two ordinary
    // characters.
    ReadResult three = read_bytes({ 0xFF, 0xFE, 'A' });
    EXPECT_FALSE(three.wide_used);
    // The literal is split because A is a hex digit and would otherwise be taken into the escape
    // before it.
    EXPECT_EQ(three.narrow, "\xFF\xFE" "A");

    ReadResult one = read_bytes({ 'A' });
    EXPECT_FALSE(one.wide_used);
    EXPECT_EQ(one.narrow, "A");

    ReadResult empty = read_bytes({});
    EXPECT_FALSE(empty.wide_used);
    EXPECT_EQ(empty.narrow, "");

    // Two bytes are an even length, so this is valid wide text with nothing after the mark.
    ReadResult mark_only = read_bytes({ 0xFF, 0xFE });
    EXPECT_TRUE(mark_only.wide_used);
    EXPECT_EQ(mark_only.wide, L"");
}

TEST(ReadText, ReadsAtMostMaxBytesFromThePosition)
{
    write_device_file(L"\\t.txt", ascii_bytes("0123456789"));
    File file(L"\\t.txt", File::READ);
    // Reading starts at the current position: from 2 with a limit of 4 bytes, 0123456789 gives
    // 2345.
    file.seek(2);
    std::string narrow;
    std::wstring wide;
    EXPECT_FALSE(read_text(file, narrow, wide, 4));
    EXPECT_EQ(narrow, "2345");
}

TEST(ReadText, APositionPastTheEndReadsNothing)
{
    write_device_file(L"\\t.txt", ascii_bytes("0123"));
    File file(L"\\t.txt", File::READ);
    // The position may pass the end, here 50 in a file of 4 bytes. What is left, 4 - 50, is
    // negative and must count as nothing, yet the narrow output is still cleared.
    ASSERT_EQ(file.skip(50), 50);
    std::string narrow = "kept";
    std::wstring wide = L"kept";
    EXPECT_FALSE(read_text(file, narrow, wide, INT_MAX));
    EXPECT_EQ(narrow, "");
    EXPECT_EQ(wide, L"kept");
}

// The asked form may differ from the stored one. The byte E9 and the character U+00E9 must turn
// into each other in both directions.
TEST(ReadText, ConvertsToTheAskedForm)
{
    write_device_file(L"\\w.txt", utf16le_bytes(std::wstring(L"Caf") + wchar_t(0xE9), true));
    File wide_file(L"\\w.txt", File::READ);
    EXPECT_EQ(read_narrow_text(wide_file, INT_MAX), "Caf\xE9");

    write_device_file(L"\\n.txt", ascii_bytes("Caf\xE9"));
    File narrow_file(L"\\n.txt", File::READ);
    EXPECT_EQ(read_wide_text(narrow_file, INT_MAX), std::wstring(L"Caf") + wchar_t(0xE9));
}

}
