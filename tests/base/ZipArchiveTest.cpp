/*
 * Checks the zip reader against small archives that the builder writes byte by byte to the
 * device's file system. A walk or a search selects an entry, and reads, skips and seeks then count
 * from the start of that entry's data. The later tests break headers, sizes and name lengths to
 * pin down where a walk has to stop.
 */
#include "ZipBuilder.h"

#include "base/ZipArchive.h"

#include <gtest/gtest.h>

namespace {

ZipEntry stored(const std::string& name, const std::string& data)
{
    ZipEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

// Overwrites the same path on each call. A test that needs further archives beside it writes them
// under other names.
std::wstring archive_of(const std::vector<ZipEntry>& entries)
{
    write_device_file(L"\\skin.zip", zip_bytes(entries));
    return L"\\skin.zip";
}

// The count is an upper bound: the string is cut to the number of bytes the read returned.
std::string read_all(ZipArchive& zip, int count)
{
    std::string data(size_t(count), '\0');
    data.resize(size_t(zip.read(data.data(), count)));
    return data;
}

TEST(ZipArchive, WalksTheStoredEntries)
{
    ZipArchive zip(archive_of({ stored("a.skin", "skin data"), stored("pics/b.bmp", "BM") }));
    ASSERT_TRUE(zip.is_open());
    EXPECT_EQ(zip.size(), 0);
    EXPECT_EQ(zip.next_entry(), L"a.skin");
    EXPECT_EQ(zip.size(), 9);
    // A local header has 30 fixed bytes, followed here by the 6 of the name.
    EXPECT_EQ(zip.entry_offset(), 30 + 6);
    EXPECT_EQ(zip.next_entry(), L"pics/b.bmp");
    EXPECT_EQ(read_all(zip, 10), "BM");
    EXPECT_EQ(zip.next_entry(), L"");
    EXPECT_EQ(zip.size(), 2) << "the last selection remains";
}

TEST(ZipArchive, FindsNamesInAnyCaseAndSeparator)
{
    ZipArchive zip(archive_of({ stored("skins/Default.skin", "one"), stored("pics/Play.GIF", "two") }));
    EXPECT_TRUE(zip.find_entry(L"PICS\\play.gif"));
    EXPECT_EQ(read_all(zip, 3), "two");
    // This entry lies before the one just found, so a search has to start again from the first
    // header.
    EXPECT_TRUE(zip.find_entry(L"skins/default.skin"));
    EXPECT_EQ(read_all(zip, 3), "one");
    EXPECT_FALSE(zip.find_entry(L"absent"));
}

TEST(ZipArchive, ReadsStayInsideTheEntry)
{
    ZipArchive zip(archive_of({ stored("a", "12345"), stored("b", "next") }));
    ASSERT_TRUE(zip.find_entry(L"a"));
    EXPECT_EQ(read_all(zip, 100), "12345");
    EXPECT_EQ(read_all(zip, 100), "");
    EXPECT_TRUE(zip.seek(0));
    EXPECT_EQ(read_all(zip, 2), "12");
    EXPECT_EQ(zip.tell(), 2);
    // Only 3 of the 5 bytes are left after position 2, and skip returns the distance it really
    // moved.
    EXPECT_EQ(zip.skip(100), 3);
    EXPECT_EQ(zip.tell(), 5);
    EXPECT_EQ(zip.skip(-2), -2);
    EXPECT_EQ(read_all(zip, 9), "45");
    EXPECT_EQ(zip.skip(-100), -5) << "back at most to the entry's start";
    EXPECT_EQ(read_all(zip, 1), "1");
    EXPECT_EQ(zip.write("x", 1), 0);
}

TEST(ZipArchive, APositionPastTheEntryReadsAndSkipsNothing)
{
    ZipArchive zip(archive_of({ stored("a", "12345"), stored("b", "next") }));
    ASSERT_TRUE(zip.find_entry(L"a"));
    // The seek itself succeeds beyond the 5 bytes, and the position stays there.
    EXPECT_TRUE(zip.seek(7));
    EXPECT_EQ(read_all(zip, 4), "");
    EXPECT_EQ(zip.skip(4), 0);
    EXPECT_EQ(zip.tell(), 7);
}

TEST(ZipArchive, ACompressedEntryEndsEveryWalk)
{
    ZipEntry deflated = stored("first.txt", "xx");
    // Sizes of 2 and 40 differ, which marks the entry as compressed. The stored entry behind it
    // cannot be reached either.
    deflated.custom_sizes = true;
    deflated.compressed_size = 2;
    deflated.uncompressed_size = 40;
    ZipArchive zip(archive_of({ deflated, stored("a.skin", "data") }));
    EXPECT_FALSE(zip.find_entry(L"first.txt"));
    EXPECT_FALSE(zip.find_entry(L"a.skin"));
}

// Only the sizes tell a stored entry: the method field is not looked at.
TEST(ZipArchive, EqualSizesAcceptAnyMethod)
{
    ZipEntry marked_deflated = stored("a.skin", "data");
    marked_deflated.method = 8;
    ZipArchive zip(archive_of({ marked_deflated }));
    EXPECT_TRUE(zip.find_entry(L"a.skin"));
    EXPECT_EQ(read_all(zip, 10), "data");
}

TEST(ZipArchive, SkipsTheExtraField)
{
    ZipEntry entry = stored("a", "data");
    // Without the skip, these 28 bytes would be read as the start of the data and the next header
    // would be missed.
    entry.extra = std::string(28, '\x07');
    ZipArchive zip(archive_of({ entry, stored("b", "more") }));
    EXPECT_EQ(zip.next_entry(), L"a");
    EXPECT_EQ(read_all(zip, 10), "data");
    EXPECT_EQ(zip.next_entry(), L"b");
}

TEST(ZipArchive, WidensNamesThroughTheCodePage)
{
    // The byte 0xE9 alone is not valid UTF-8, yet it must become the character U+00E9.
    ZipArchive zip(archive_of({ stored("Caf\xE9.bmp", "x") }));
    EXPECT_EQ(zip.next_entry(), std::wstring(L"Caf") + wchar_t(0xE9) + L".bmp");
}

TEST(ZipArchive, NamesEndAtTheirFirstZeroByte)
{
    // The length of 10 is given because the literal would otherwise end at its zero byte.
    ZipArchive zip(archive_of({ stored(std::string("a.bmp\0junk", 10), "x"), stored("", "y"), stored("c", "z") }));
    EXPECT_EQ(zip.next_entry(), L"a.bmp");
    EXPECT_EQ(zip.next_entry(), L"") << "a nameless entry reads as the end";
}

TEST(ZipArchive, BrokenHeadersEndTheWalk)
{
    ZipEntry bad_signature = stored("a", "data");
    bad_signature.signature = 0x02014b50;
    ZipArchive bad(archive_of({ bad_signature }));
    EXPECT_EQ(bad.next_entry(), L"");

    Bytes truncated_name = zip_entry_bytes(stored("a-long-name", ""));
    // Keeps the fixed header and 3 of the 11 name bytes.
    truncated_name.resize(30 + 3);
    write_device_file(L"\\t.zip", truncated_name);
    ZipArchive name_cut(L"\\t.zip");
    EXPECT_EQ(name_cut.next_entry(), L"");

    ZipEntry long_extra = stored("a", "");
    long_extra.extra = "1234";
    Bytes short_extra = zip_entry_bytes(long_extra);
    // The entry has no data, so the cut removes half of the four extra bytes.
    short_extra.resize(short_extra.size() - 2);
    write_device_file(L"\\e.zip", short_extra);
    ZipArchive extra_cut(L"\\e.zip");
    EXPECT_EQ(extra_cut.next_entry(), L"");

    ZipArchive missing(L"\\missing.zip");
    EXPECT_FALSE(missing.is_open());
    EXPECT_EQ(missing.next_entry(), L"");
    EXPECT_FALSE(missing.find_entry(L"a"));
}

TEST(ZipArchive, ADataDescriptorEntryHasNoData)
{
    ZipEntry described = stored("a", "data");
    // The replacement sizes stay 0 although four data bytes follow, so the next header is looked
    // for 4 bytes too early.
    described.custom_sizes = true;
    ZipArchive zip(archive_of({ described, stored("b", "more") }));
    EXPECT_EQ(zip.next_entry(), L"a");
    EXPECT_EQ(zip.size(), 0);
    EXPECT_EQ(zip.next_entry(), L"") << "the walk lands on the data, not a header";
}

TEST(ZipArchive, SizesBeyondTheFileAreRefused)
{
    struct Case {
        uint32_t size;
        const char* why;
    };
    const Case cases[] = {
        { 0xFFFFFFFFu, "the Zip64 marker, negative as a signed size" },
        { 0x80000000u, "negative as a signed size" },
        { 0x7FFFFFFFu, "past the end of the file" },
        { 5000, "past the end of the file" },
    };
    for (const Case& c : cases) {
        ZipEntry entry = stored("a", "x");
        entry.custom_sizes = true;
        entry.compressed_size = c.size;
        entry.uncompressed_size = c.size;
        ZipArchive zip(archive_of({ entry }));
        EXPECT_EQ(zip.next_entry(), L"") << c.why;
        char buffer[8];
        EXPECT_EQ(zip.read(buffer, 8), 0) << c.why;
        EXPECT_EQ(zip.skip(8), 0) << c.why;
    }
}

TEST(ZipArchive, AnEntryReachingExactlyTheEndIsAccepted)
{
    // Uses the bare entry without an end record, so the data's last byte is also the file's last.
    write_device_file(L"\\exact.zip", zip_entry_bytes(stored("a", "tail")));
    ZipArchive zip(L"\\exact.zip");
    EXPECT_EQ(zip.next_entry(), L"a");
    EXPECT_EQ(read_all(zip, 10), "tail");
    EXPECT_EQ(zip.next_entry(), L"");
}

TEST(ZipArchive, ReadsLittleEndianNumbers)
{
    write_device_file(L"\\n.bin", { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07 });
    ZipArchive zip(L"\\n.bin");
    EXPECT_EQ(zip.read_u32(), 0x04030201u);
    EXPECT_EQ(zip.read_u16(), 0x0605u);
    // A number that is cut short reads as 0, not as the byte that is left.
    EXPECT_EQ(zip.read_u16(), 0u) << "one byte left";
}

}
