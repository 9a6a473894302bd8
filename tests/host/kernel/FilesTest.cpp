// Opening, sharing, seeking and the last errors that callers test.
#include "HostFiles.h"

#include <gtest/gtest.h>

namespace {

// One open of a file that exists or not. error is the last error after the call, which counts for
// successful opens too, and content_after is what the file holds once the handle is closed, with
// "<missing>" for no file.
struct DispositionCase {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    std::string content_after;
};

TEST(Files, DispositionsAndTheirLastErrors)
{
    // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still report
    // ERROR_ALREADY_EXISTS; that is how a caller learns whether the file was there. CREATE_ALWAYS
    // empties it, OPEN_ALWAYS keeps it.
    const DispositionCase cases[] = {
        { CREATE_NEW, false, true, ERROR_SUCCESS, "" },
        { CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old" },
        { CREATE_ALWAYS, false, true, ERROR_SUCCESS, "" },
        { CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "" },
        { OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>" },
        { OPEN_EXISTING, true, true, ERROR_SUCCESS, "old" },
        { OPEN_ALWAYS, false, true, ERROR_SUCCESS, "" },
        { OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old" },
        { TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>" },
        { TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " on a file" : " on nothing"));
        // Removes what the case before left, so that each row starts from its own state.
        DeleteFileW(L"\\f.bin");
        if (c.exists)
            make_host_file("f.bin", "old");
        // A value no row expects: the rows with ERROR_SUCCESS pass only if the open sets the last
        // error to 0 rather than leaving it alone.
        SetLastError(12345);
        HANDLE file = CreateFileW(L"\\F.BIN", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        // The file was opened without sharing, so it has to be closed before its content is read
        // through the device path.
        CloseHandle(file);
        EXPECT_EQ(read_device_file(L"\\f.bin"), c.content_after);
    }
}

// Tells apart three failures: a folder on the way is missing, a plain file stands where a folder
// is needed, and the path itself names a folder. The first two are path errors, the last is a
// denied access.
TEST(Files, OpeningBelowAMissingFolderIsAPathError)
{
    EXPECT_EQ(CreateFileW(L"\\missing\\f.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    make_host_file("plain");
    EXPECT_EQ(CreateFileW(L"\\plain\\f.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    std::filesystem::create_directories(host_root() / "folder");
    EXPECT_EQ(CreateFileW(L"\\folder", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

// Two opens of one file while the first handle stays open, and whether the second is let in.
struct ShareCase {
    DWORD first_access;
    DWORD first_share;
    DWORD second_access;
    DWORD second_share;
    bool second_opens;
};

// The check runs both ways: the first handle's share mode must allow the second's access, and the
// second's share mode must allow the access the first already has. A reader that shares nothing is
// therefore refused after another reader, although the first one shares reading.
TEST(Files, ShareModesHoldBetweenHandles)
{
    constexpr DWORD R = GENERIC_READ;
    constexpr DWORD W = GENERIC_WRITE;
    constexpr DWORD SR = FILE_SHARE_READ;
    constexpr DWORD SW = FILE_SHARE_WRITE;
    const ShareCase cases[] = {
        { R, SR, R, SR, true },
        { R, SR | SW, R | W, SR | SW, true },
        { W, SR, R, SR | SW, true },
        { W, SR, R, SR, false },     // the reader does not let the writer go on writing
        { W, SR, W, SR, false },     // the log's case: a second writer while the first is open
        { R, SR, W, SR, false },
        { R, 0, R, SR, false },
        { R, SR, R, 0, false },
        { R, SR | SW, W, SR, true },
    };
    make_host_file("shared.txt", "keep");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first_access << "/" << c.first_share << " then " << c.second_access << "/"
                                        << c.second_share);
        HANDLE first = CreateFileW(L"\\shared.txt", c.first_access, c.first_share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // The other spelling shows that sharing is kept for the file and not for the path text.
        HANDLE second = CreateFileW(L"\\SHARED.TXT", c.second_access, c.second_share, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens);
        // The last error is compared only for a refusal, and before the handles are closed, since
        // closing could change it.
        if (!c.second_opens) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        }
        CloseHandle(second);
        CloseHandle(first);
    }
}

TEST(Files, ARefusedCreateAlwaysLeavesTheFileAndCloseFreesIt)
{
    make_host_file("log.txt", "earlier lines");
    // OPEN_ALWAYS keeps the earlier lines, which the refused open below must leave in place.
    HANDLE writer = CreateFileW(L"\\log.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS would empty the file, so the sharing check has to come before the truncation;
    // otherwise a refused open would still lose the log.
    EXPECT_EQ(CreateFileW(L"\\log.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(read_host_file("log.txt"), "earlier lines");
    // The writer shares only reading, so the name can be neither deleted nor moved while it is
    // open.
    EXPECT_FALSE(DeleteFileW(L"\\log.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileW(L"\\log.txt", L"\\old.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(CloseHandle(writer));
    // The same open as the refused one; with the writer closed it succeeds and empties the file.
    HANDLE again = CreateFileW(L"\\log.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
    EXPECT_EQ(read_host_file("log.txt"), "");
}

TEST(Files, WritesReachTheFileWithoutAFlush)
{
    HANDLE writer = CreateFileW(L"\\data.bin", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    // Reads the host file while the writer is open and nothing has been flushed, so written bytes
    // must not wait in a buffer of the handle.
    EXPECT_EQ(read_host_file("data.bin"), "abc");
    EXPECT_TRUE(FlushFileBuffers(writer));
    char byte = 0;
    // Starts at 7 to show that the refused read sets the count to 0.
    DWORD read = 7;
    // The handle was opened for writing only.
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read, 0u);
    CloseHandle(writer);
    EXPECT_FALSE(FlushFileBuffers(writer));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// One seek from position 4 in a file of ten bytes. expected is the new position, or
// INVALID_SET_FILE_POINTER for a refused seek.
struct SeekCase {
    LONG distance;
    DWORD method;
    DWORD expected;
    DWORD error; // after SetLastError(0); 0 for a success that must leave it alone
};

TEST(Files, SeekRules)
{
    // From 4, going back 2 gives 2. From the end at 10, 5 more gives 15, which is allowed, and 11
    // back would be -1, which is not. Without a high part 0x7FFFFFFF is the last position: 10 +
    // 0x7FFFFFF6 is 0x80000000, one too many. 7 is no seek method.
    const SeekCase cases[] = {
        { 4, FILE_BEGIN, 4, 0 },
        { -2, FILE_CURRENT, 2, 0 },
        { 0, FILE_END, 10, 0 },
        { 5, FILE_END, 15, 0 },
        { -10, FILE_END, 0, 0 },
        { -1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK },
        { -11, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK },
        { 0x7FFFFFFF, FILE_BEGIN, 0x7FFFFFFF, 0 },
        { 0x7FFFFFF6, FILE_END, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER },
        { 0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER },
    };
    make_host_file("ten.bin", "0123456789");
    HANDLE file = CreateFileW(L"\\ten.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " from " << c.method);
        // Every row starts from 4 again, whatever the row before did.
        SetFilePointer(file, 4, nullptr, FILE_BEGIN);
        SetLastError(0);
        EXPECT_EQ(SetFilePointer(file, c.distance, nullptr, c.method), c.expected);
        EXPECT_EQ(GetLastError(), c.error);
        if (c.expected == INVALID_SET_FILE_POINTER) {
            EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u) << "a failed seek keeps the position";
        }
    }
    // Past the end a read gives nothing and succeeds.
    SetFilePointer(file, 5, nullptr, FILE_END);
    char buffer[4] {};
    DWORD read = 9;
    // The pointer stands at 15 in a file of ten bytes; the count goes from 9 to 0 and the call
    // still returns TRUE.
    EXPECT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 0u);
    // With a high part positions beyond 4 GiB are expressed, not wrapped.
    LONG high = 1;
    // The high part 1 and the low part 16 make 4 GiB + 16. The low half is returned and the high
    // half comes back through the pointer.
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    CloseHandle(file);
}

TEST(Files, SizeAndEndOfFile)
{
    HANDLE file = CreateFileW(L"\\grow.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "0123456789", 10, &written, nullptr);
    // Set to 5 to show that the call writes the high half even when it is 0.
    DWORD high = 5;
    EXPECT_EQ(GetFileSize(file, &high), 10u);
    EXPECT_EQ(high, 0u);
    SetFilePointer(file, 3, nullptr, FILE_BEGIN);
    // The file is cut at the pointer, not at the end of the last write, so three of the ten bytes
    // remain.
    EXPECT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 3u);
    // The file ends at 3, so writing at 6 leaves bytes 3 to 5 as zeros and makes the size 7.
    SetFilePointer(file, 6, nullptr, FILE_BEGIN);
    WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
    // The length is given because the expected text contains zero bytes, at which a plain literal
    // would stop.
    EXPECT_EQ(read_host_file("grow.bin"), std::string("012\0\0\0x", 7));
    // The handle is closed by now, so no size can be given.
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
}

// The pointer belongs to the handle: reads and writes move it by what they did, a seek only sets
// it, and another handle of the same file keeps its own.
TEST(Files, EachHandleKeepsItsOwnPointer)
{
    make_host_file("pointer.bin", "abcdefgh");
    HANDLE first = CreateFileW(L"\\pointer.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE second = CreateFileW(L"\\pointer.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    char bytes[16] {};
    DWORD done = 0;
    ASSERT_TRUE(ReadFile(first, bytes, 3, &done, nullptr));
    EXPECT_EQ(std::string(bytes, done), "abc");
    EXPECT_EQ(SetFilePointer(first, 0, nullptr, FILE_CURRENT), 3u);
    EXPECT_EQ(SetFilePointer(second, 0, nullptr, FILE_CURRENT), 0u);
    ASSERT_TRUE(ReadFile(second, bytes, 2, &done, nullptr));
    EXPECT_EQ(std::string(bytes, done), "ab");
    // A seek from the current position adds to what the read left: 3 + 2 is 5.
    EXPECT_EQ(SetFilePointer(first, 2, nullptr, FILE_CURRENT), 5u);
    // Sixteen bytes are asked for but only three remain after position 5; the pointer moves by the
    // three, to 8.
    ASSERT_TRUE(ReadFile(first, bytes, sizeof bytes, &done, nullptr));
    EXPECT_EQ(std::string(bytes, done), "fgh") << "a read stops at the end";
    EXPECT_EQ(SetFilePointer(first, 0, nullptr, FILE_CURRENT), 8u);
    ASSERT_TRUE(ReadFile(first, bytes, sizeof bytes, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(SetFilePointer(first, 0, nullptr, FILE_CURRENT), 8u);
    CloseHandle(first);
    CloseHandle(second);

    // This open shares nothing, so it works only after both readers above are closed.
    HANDLE file = CreateFileW(L"\\pointer.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(file, "AB", 2, &done, nullptr));
    ASSERT_TRUE(ReadFile(file, bytes, 1, &done, nullptr));
    EXPECT_EQ(std::string(bytes, done), "c") << "a read goes on where the write ended";
    EXPECT_EQ(SetFilePointer(file, 10, nullptr, FILE_BEGIN), 10u);
    EXPECT_EQ(GetFileSize(file, nullptr), 8u) << "a seek past the end writes nothing";
    // The write at 10 leaves bytes 8 and 9 as zeros and moves the pointer to 11, which is also the
    // new size.
    ASSERT_TRUE(WriteFile(file, "z", 1, &done, nullptr));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 11u);
    CloseHandle(file);
    EXPECT_EQ(read_host_file("pointer.bin"), std::string("ABcdefgh\0\0z", 11));
}

TEST(Files, FolderCreationAndRemoval)
{
    SetLastError(0);
    // An empty path must fail without making anything in the root. Which error it gives is left
    // open, only that there is one.
    EXPECT_FALSE(CreateDirectoryW(L"", nullptr));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host_root()), {}), 0);
    // The root counts as an existing folder.
    EXPECT_FALSE(CreateDirectoryW(L"\\", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CreateDirectoryW(L"\\Music", nullptr));
    EXPECT_FALSE(CreateDirectoryW(L"\\MUSIC", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // Only the last folder of a path is created; a missing parent is an error.
    EXPECT_FALSE(CreateDirectoryW(L"\\a\\b", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(CreateDirectoryW(L"\\music\\Albums", nullptr));
    EXPECT_TRUE(host_exists("Music/Albums"));
    // Albums is still inside. Once it is removed the same call succeeds.
    EXPECT_FALSE(RemoveDirectoryW(L"\\Music"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(RemoveDirectoryW(L"\\MUSIC\\albums"));
    EXPECT_TRUE(RemoveDirectoryW(L"\\Music"));
    // The root is refused even now that the folders made here are gone.
    EXPECT_FALSE(RemoveDirectoryW(L"\\"));
    EXPECT_TRUE(std::filesystem::exists(host_root()));
}

TEST(Files, AttributesOfEntries)
{
    // A comma-separated list of the folders that count as storage cards. It belongs to the whole
    // process, so it is taken away at the end to keep it from later tests.
    setenv("CEHOST_CARDS", "Storage Card,SD Card", 1);
    make_host_file("Music/song.mp3", "x");
    std::filesystem::create_directories(host_root() / "Storage Card");
    std::filesystem::create_directories(host_root() / "sd card");
    // Has a card's name but does not lie in the root, so it must stay an ordinary folder.
    std::filesystem::create_directories(host_root() / "Music/Storage Card");
    struct Case {
        const wchar_t* path;
        DWORD attributes;
        DWORD error;
    };
    // A card carries the temporary attribute besides the directory one, and its name matches in
    // any case: the list says "SD Card", the host folder is "sd card". A missing file in an
    // existing folder and a missing folder on the way give different errors.
    const Case cases[] = {
        { L"\\", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { L"\\music", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { L"\\Music\\Song.MP3", FILE_ATTRIBUTE_ARCHIVE, 0 },
        { L"\\Storage Card", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY, 0 },
        { L"\\SD Card\\", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY, 0 },
        { L"\\Music\\Storage Card", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { L"\\Music\\none.mp3", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND },
        { L"\\None\\none.mp3", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path);
        // Starting from 0 shows that a successful query leaves no error behind.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(c.path), c.attributes);
        EXPECT_EQ(GetLastError(), c.error);
    }
    unsetenv("CEHOST_CARDS");
}

TEST(Files, MoveAndCopy)
{
    make_host_file("a.txt", "alpha");
    make_host_file("b.txt", "beta");
    // b.txt already takes this name in any case, and a move never replaces a file.
    EXPECT_FALSE(MoveFileW(L"\\a.txt", L"\\B.TXT"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // The target matches an existing file here too, but it is the source itself, so a change of
    // case alone is allowed and reaches the host name.
    EXPECT_TRUE(MoveFileW(L"\\a.txt", L"\\A.TXT"));
    EXPECT_TRUE(host_exists("A.TXT"));
    EXPECT_FALSE(host_exists("a.txt"));
    EXPECT_FALSE(MoveFileW(L"\\missing.txt", L"\\c.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    // TRUE asks the copy to fail if the target exists; FALSE below lets it overwrite.
    EXPECT_FALSE(CopyFileW(L"\\a.txt", L"\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(read_host_file("b.txt"), "beta");
    EXPECT_TRUE(CopyFileW(L"\\a.txt", L"\\b.txt", FALSE));
    EXPECT_EQ(read_host_file("b.txt"), "alpha");
    // Both paths name A.TXT. Emptying the target before reading the source would lose the content,
    // so the copy is refused and the text stays.
    EXPECT_FALSE(CopyFileW(L"\\a.txt", L"\\A.txt", FALSE)) << "a file copied onto itself";
    EXPECT_EQ(read_host_file("A.TXT"), "alpha");
    EXPECT_TRUE(DeleteFileW(L"\\B.txt"));
    EXPECT_FALSE(DeleteFileW(L"\\B.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Files, DeleteAndRenameFileReplacesTheDestination)
{
    make_host_file("Settings.xml", "old");
    make_host_file("Settings.xml.tmp", "new");
    make_host_file("Folder/x.txt", "x");

    // The destination comes first and the source second. The source takes over the destination's
    // name, found here in another case, and its own name is gone afterwards.
    EXPECT_TRUE(DeleteAndRenameFile(L"\\settings.XML", L"\\Settings.xml.tmp"));
    EXPECT_EQ(read_host_file("Settings.xml"), "new");
    EXPECT_FALSE(host_exists("Settings.xml.tmp"));

    EXPECT_FALSE(DeleteAndRenameFile(L"\\missing.xml", L"\\Settings.xml")) << "the destination must exist";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // With the source missing, the destination must not be deleted first; the last check of this
    // test still finds its content.
    EXPECT_FALSE(DeleteAndRenameFile(L"\\Settings.xml", L"\\missing.xml"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A folder cannot be replaced by a file.
    EXPECT_FALSE(DeleteAndRenameFile(L"\\Folder", L"\\Settings.xml"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteAndRenameFile(L"\\Settings.xml", L"\\SETTINGS.xml")) << "a file onto itself";

    make_host_file("b.txt", "beta");
    // Even a reader on the source stops the replacement, because it does not share what moving the
    // file needs.
    HANDLE open = CreateFileW(L"\\b.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteAndRenameFile(L"\\Settings.xml", L"\\b.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(open);
    // After all the refused calls the destination still holds what the one successful replacement
    // put there.
    EXPECT_EQ(read_host_file("Settings.xml"), "new");
}

}
