/*
 * Checks the File wrapper against real files on the device root: what each open mode does to
 * existing content, how reads, writes and skips move the one position, and what comes back when a
 * call cannot work. Failures show up as 0 or false. Files are planted and read back with the
 * helpers of DeviceFiles.h, which open the file themselves, so a File under test must be closed
 * first.
 */
#include "DeviceFiles.h"

#include "base/File.h"

#include <gtest/gtest.h>

namespace {

// A File that did not open stays usable: each call returns 0 or false, so callers may check
// is_open() once or look at the counts alone.
TEST(File, ReadModeOnAMissingFileDoesNothing)
{
    File file(L"\\missing.bin", File::READ);
    EXPECT_FALSE(file.is_open());
    char buffer[4];
    EXPECT_EQ(file.read(buffer, 4), 0);
    EXPECT_EQ(file.size(), 0);
    EXPECT_FALSE(file.seek(0));
    EXPECT_EQ(file.tell(), 0);
    EXPECT_EQ(file.write("x", 1), 0);
    EXPECT_EQ(file.skip(3), 0);
}

TEST(File, WriteModeEmptiesAnExistingFile)
{
    ASSERT_TRUE(write_device_file(L"\\data.bin", ascii_bytes("old content")));
    {
        File file(L"\\data.bin", File::WRITE);
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(file.size(), 0);
        EXPECT_EQ(file.write("new", 3), 3);
    }
    // The block above has closed the file by now; while it was open for writing, this second open
    // could be refused.
    EXPECT_EQ(read_device_file(L"\\data.bin"), ascii_bytes("new"));
}

TEST(File, AppendModeCreatesOrWritesAfterTheEnd)
{
    {
        File file(L"\\log.bin", File::APPEND);
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(file.write("ab", 2), 2);
    }
    {
        File file(L"\\log.bin", File::APPEND);
        ASSERT_TRUE(file.is_open());
        // The position is already at the end before the first write, so tell() gives 2 for the two
        // bytes there.
        EXPECT_EQ(file.tell(), 2);
        EXPECT_EQ(file.write("cd", 2), 2);
    }
    EXPECT_EQ(read_device_file(L"\\log.bin"), ascii_bytes("abcd"));
}

// The write leaves the position at 5, seek(1) moves it back, and reading two bytes of "hello"
// gives "el" and ends at 3. The size stays 5 throughout.
TEST(File, ReadWriteModeSharesOnePosition)
{
    File file(L"\\rw.bin", 7);
    ASSERT_TRUE(file.is_open());
    EXPECT_EQ(file.write("hello", 5), 5);
    EXPECT_TRUE(file.seek(1));
    char two[2] = {};
    EXPECT_EQ(file.read(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "el");
    EXPECT_EQ(file.tell(), 3);
    EXPECT_EQ(file.size(), 5);
}

// skip returns the distance really moved. From 0 it goes to 4, then back to 2; a further -3 would
// land at -1, so it returns 0 and stays at 2. Going past the end is allowed: 2 + 100 = 102 in a
// ten-byte file, where a read then gives 0.
TEST(File, SkipMovesBothWaysAndPastTheEnd)
{
    ASSERT_TRUE(write_device_file(L"\\s.bin", ascii_bytes("0123456789")));
    File file(L"\\s.bin", File::READ);
    EXPECT_EQ(file.skip(4), 4);
    EXPECT_EQ(file.skip(-2), -2);
    EXPECT_EQ(file.tell(), 2);
    EXPECT_EQ(file.skip(-3), 0) << "before the start fails";
    EXPECT_EQ(file.tell(), 2);
    EXPECT_EQ(file.skip(100), 100);
    char c;
    EXPECT_EQ(file.read(&c, 1), 0);
    EXPECT_EQ(file.skip(0), 0);
}

TEST(File, CountsOfZeroOrLessReadAndWriteNothing)
{
    ASSERT_TRUE(write_device_file(L"\\c.bin", ascii_bytes("abc")));
    File file(L"\\c.bin", 3);
    ASSERT_TRUE(file.is_open());
    char guard[4] = { 'x', 'x', 'x', 'x' };
    EXPECT_EQ(file.read(guard, 0), 0);
    EXPECT_EQ(file.read(guard, -1), 0);
    // The smallest int, written as a difference because 2147483648 does not fit an int. Turned
    // into an unsigned count, a negative value would ask for a huge read.
    EXPECT_EQ(file.read(guard, -2147483647 - 1), 0);
    EXPECT_EQ(guard[0], 'x');
    EXPECT_EQ(file.write(guard, -5), 0);
    EXPECT_EQ(file.tell(), 0);
    EXPECT_EQ(file.size(), 3);
}

TEST(File, ExpandsMacrosAndSlashes)
{
    ASSERT_TRUE(CreateDirectoryW(L"\\My Documents", nullptr));
    // CreateDirectoryW makes one level at a time, so the parent has to come first.
    ASSERT_TRUE(CreateDirectoryW(L"\\My Documents\\Sub", nullptr));
    ASSERT_TRUE(write_device_file(L"\\My Documents\\Sub\\x.txt", ascii_bytes("xy")));
    File file(L"%my_documents%/Sub/x.txt", File::READ);
    EXPECT_TRUE(file.is_open());
    EXPECT_EQ(file.size(), 2);
}

TEST(File, NobodyElseWritesWhileOpen)
{
    File writer(L"\\shared.bin", File::WRITE);
    ASSERT_TRUE(writer.is_open());
    File second_writer(L"\\shared.bin", File::WRITE);
    EXPECT_FALSE(second_writer.is_open());
}

TEST(File, CloseReleasesTheFile)
{
    File writer(L"\\closed.bin", File::WRITE);
    writer.close();
    EXPECT_FALSE(writer.is_open());
    EXPECT_EQ(writer.write("x", 1), 0);
    // The first File object still exists here, so it is close() and not the destructor that frees
    // the name for a new writer.
    File again(L"\\closed.bin", File::WRITE);
    EXPECT_TRUE(again.is_open());
}

}
