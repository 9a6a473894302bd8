/*
 * Checks the directory walk, the file details, the date conversion and the creation of nested
 * folders. A walk reports a folder's matching files first and then its sub-folders to a
 * DirectoryVisitor, whose return value decides whether it goes on. The recorders here store those
 * calls as text such as "file \Music\b.mp3", so that order and paths can be compared. The tests
 * need a device root without the folders they create, since creating an existing one fails.
 */
#include "LogFixture.h"

#include "base/DirectoryVisitor.h"
#include "base/FileInfo.h"
#include "base/Paths.h"
#include "base/Shell.h"

#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Records every call, and answers 0 once its budget of calls is used up.
class Recorder : public DirectoryVisitor {
public:
    // The default is far above the number of calls these small trees cause, so such a recorder
    // never stops a walk.
    explicit Recorder(int budget = 1000)
        : budget(budget)
    {
    }
    int on_file(const std::wstring& path) override
    {
        calls.push_back(L"file " + path);
        // The count drops before the test, so a budget of N answers 0 on call N itself: with 1,
        // the very first call stops the walk. Files and folders draw on the same budget.
        return --budget > 0 ? 1 : 0;
    }
    int on_folder(const std::wstring& path) override
    {
        calls.push_back(L"folder " + path);
        return --budget > 0 ? 1 : 0;
    }

    std::vector<std::wstring> calls;
    int budget;
};

// Builds the tree the walks share: two .mp3 files that differ in case, one file that "*.mp3"
// leaves out, a sub-folder with a file and an empty one. It fails if \Music is already there.
void make_tree()
{
    ASSERT_TRUE(CreateDirectoryW(L"\\Music", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"\\Music\\Album", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"\\Music\\Empty", nullptr));
    ASSERT_TRUE(write_device_file(L"\\Music\\b.mp3", ascii_bytes("bb")));
    ASSERT_TRUE(write_device_file(L"\\Music\\A.MP3", ascii_bytes("a")));
    ASSERT_TRUE(write_device_file(L"\\Music\\notes.txt", ascii_bytes("t")));
    ASSERT_TRUE(write_device_file(L"\\Music\\Album\\c.mp3", ascii_bytes("c")));
}

// The order inside a listing is up to the file system, so names are compared after sorting this
// copy; the recorder's own order stays intact.
std::vector<std::wstring> sorted(std::vector<std::wstring> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

TEST(WalkDirectory, ListsFilesThenFolders)
{
    make_tree();
    Recorder recorder;
    EXPECT_TRUE(walk_directory(recorder, L"\\Music", L"*.mp3", L"*", false));
    ASSERT_EQ(recorder.calls.size(), 4u);
    // The first two calls must be the files and the last two the folders, but within each pair
    // either order will do. A.MP3 shows that the pattern ignores case.
    EXPECT_EQ(sorted({ recorder.calls[0], recorder.calls[1] }),
              (std::vector<std::wstring> { L"file \\Music\\A.MP3", L"file \\Music\\b.mp3" }));
    EXPECT_EQ(sorted({ recorder.calls[2], recorder.calls[3] }),
              (std::vector<std::wstring> { L"folder \\Music\\Album", L"folder \\Music\\Empty" }));
}

// A visitor that wants sizes has them from the listing; one that does not still hears every file.
TEST(WalkDirectory, GivesEachFileTheSizeItsListingHolds)
{
    make_tree();
    // Overriding on_file_found takes the place of on_file, so the inherited calls list receives
    // folders alone.
    struct SizeRecorder : Recorder {
        int on_file_found(const std::wstring& path, DWORD size) override
        {
            sizes.push_back(get_file_name(path) + L" " + std::to_wstring(size));
            return 1;
        }
        std::vector<std::wstring> sizes;
    } sized;
    EXPECT_TRUE(walk_directory(sized, L"\\Music", L"*.mp3", L"*", false));
    EXPECT_EQ(sorted(sized.sizes), (std::vector<std::wstring> { L"A.MP3 1", L"b.mp3 2" }));
    EXPECT_EQ(sized.calls.size(), 2u) << "only the two folders go to on_folder";

    Recorder plain;
    EXPECT_TRUE(walk_directory(plain, L"\\Music", L"*.mp3", L"*", false));
    // Without that override the files arrive through on_file: two files and two folders make 4.
    EXPECT_EQ(plain.calls.size(), 4u);
}

// The folder's leading slash is kept as given, its trailing one is dropped and names are joined
// with a backslash, which gives mixed paths such as "/Music\A.MP3".
TEST(WalkDirectory, DescendsWhenRecursive)
{
    make_tree();
    Recorder recorder;
    walk_directory(recorder, L"/Music/", L"*.mp3", L"*", true);
    EXPECT_EQ(sorted(recorder.calls),
              (std::vector<std::wstring> { L"file /Music\\A.MP3", L"file /Music\\Album\\c.mp3",
                                           L"file /Music\\b.mp3", L"folder /Music\\Album",
                                           L"folder /Music\\Empty" }));
    // A sub-folder is walked as soon as it is reported, before its next sibling.
    auto album = std::find(recorder.calls.begin(), recorder.calls.end(), L"folder /Music\\Album");
    ASSERT_NE(album, recorder.calls.end());
    // There must be an entry after the folder's own before album[1] may be read.
    ASSERT_NE(album + 1, recorder.calls.end());
    EXPECT_EQ(album[1], L"file /Music\\Album\\c.mp3");
}

// Answers 0 for every file inside a folder named "Album".
class AlbumStopper : public Recorder {
public:
    int on_file(const std::wstring& path) override
    {
        // The call is recorded before the answer is worked out, so the file that stops the walk is
        // in the list too. The budget's answer is ignored.
        Recorder::on_file(path);
        return path.find(L"\\Album\\") == std::wstring::npos ? 1 : 0;
    }
};

// Album holds two matching files and a folder Disc. The first file reported there answers 0, so
// the other file and Disc go unheard.
TEST(WalkDirectory, AStopInASubFolderEndsOnlyThatFolder)
{
    make_tree();
    ASSERT_TRUE(CreateDirectoryW(L"\\Music\\Album\\Disc", nullptr));
    ASSERT_TRUE(write_device_file(L"\\Music\\Album\\d.mp3", ascii_bytes("d")));
    AlbumStopper stopper;
    walk_directory(stopper, L"\\Music", L"*.mp3", L"*", true);
    std::vector<std::wstring> calls = stopper.calls;
    // The report of Album itself ends without a backslash, so it is not counted; only what lies
    // inside the folder is.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::wstring& c) { return c.find(L"\\Album\\") != std::wstring::npos; }),
              1)
        << "one file of Album, then neither its other file nor its folder";
    EXPECT_NE(std::find(calls.begin(), calls.end(), L"folder \\Music\\Empty"), calls.end())
        << "the parent goes on after the stopped sub-folder";
}

TEST(WalkDirectory, AZeroFromOnFileEndsTheFolder)
{
    make_tree();
    Recorder recorder(1);
    walk_directory(recorder, L"\\Music", L"*", L"*", true);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].rfind(L"file ", 0), 0u);
}

TEST(WalkDirectory, AZeroFromOnFolderEndsTheWalk)
{
    make_tree();
    // The three files of \Music use up three calls, and the first folder is the fourth and answers
    // 0. Neither that folder's content nor its sibling follows.
    Recorder recorder(4);
    walk_directory(recorder, L"\\Music", L"*", L"*", true);
    EXPECT_EQ(recorder.calls.size(), 4u) << "three files, then one folder that stops it";
    EXPECT_EQ(recorder.calls[3].rfind(L"folder ", 0), 0u);
}

// With no folder given, the patterns carry the path themselves. The visitor then hears bare names,
// since there is no folder to put in front of them.
TEST(WalkDirectory, AnEmptyFolderUsesThePatternsAsGiven)
{
    make_tree();
    Recorder recorder;
    walk_directory(recorder, L"", L"\\Music\\*.txt", L"\\Music\\Al*", false);
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring> { L"file notes.txt", L"folder Album" }));
}

TEST(WalkDirectory, SkipsAFolderThatCannotBeListed)
{
    Recorder recorder;
    // A folder that cannot be listed is not an error: the walk returns true and the visitor hears
    // nothing.
    EXPECT_TRUE(walk_directory(recorder, L"\\Missing", L"*", L"*", true));
    EXPECT_TRUE(recorder.calls.empty());
}

// The path member keeps the spelling it was given, though the lookup accepts other case, forward
// slashes and a trailing separator. A missing file is marked by attributes of 0xFFFFFFFF, with the
// reason in last_error and zeros elsewhere.
TEST(FileInfo, DescribesFilesAndFolders)
{
    make_tree();
    FileInfo file(L"/music/b.MP3");
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.path, L"/music/b.MP3");
    EXPECT_EQ(file.size, 2u);
    EXPECT_EQ(file.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_GE(file.last_write_time.system_time.wYear, 2020);
    EXPECT_NE(file.last_write_time.value, 0u);

    FileInfo folder(L"\\Music\\Album\\");
    ASSERT_TRUE(folder.exists());
    EXPECT_NE(folder.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(folder.size, 0u);

    FileInfo missing(L"\\Music\\none.mp3");
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.attributes, 0xFFFFFFFFu);
    EXPECT_NE(missing.last_error, 0u);
    EXPECT_EQ(missing.size, 0u);
    EXPECT_EQ(missing.last_write_time.value, 0u);
}

TEST(FileInfo, GivesTimesInLocalTime)
{
    make_tree();
    // 2020-01-02 03:04:05 UTC, set with the host's own call as a fixture tool would.
    const timeval stamp[2] = { { 1577934245, 0 }, { 1577934245, 0 } };
    // The two entries are the access time and the modification time; the second is the one read
    // back below.
    ASSERT_EQ(utimes(cehost::testing::host_path(L"\\Music\\b.mp3").c_str(), stamp), 0);
    // A POSIX TZ value counts hours west of UTC, so -3 means three hours east and 03:04:05 becomes
    // 06:04:05. It is set only while FileInfo is built, so that later tests keep their own zone.
    setenv("TZ", "XYZ-3", 1);
    FileInfo file(L"\\Music\\b.mp3");
    unsetenv("TZ");
    const SYSTEMTIME& time = file.last_write_time.system_time;
    EXPECT_EQ(time.wYear, 2020);
    EXPECT_EQ(time.wMonth, 1);
    EXPECT_EQ(time.wDay, 2);
    EXPECT_EQ(time.wHour, 6) << "three hours east of UTC";
    EXPECT_EQ(time.wMinute, 4);
    EXPECT_EQ(time.wSecond, 5);
}

TEST(DateTime, DefaultIsTheStartOfTheEpoch)
{
    DateTime start;
    EXPECT_EQ(start.value, 0u);
    EXPECT_EQ(start.system_time.wYear, 1601);
    // The low half comes first: 0xC9 * 2^32 + 0x2A69C000 = 201 * 4294967296 + 711573504 =
    // 864000000000, one day in units of 100 nanoseconds.
    FILETIME one_day { 0x2A69C000u, 0xC9u }; // 864000000000 units: 1601-01-02
    DateTime next(one_day);
    EXPECT_EQ(next.value, 864000000000ull);
    EXPECT_EQ(next.system_time.wDay, 2);

    // A time the platform cannot break down keeps its FILETIME but no 64-bit value.
    FILETIME beyond { 0xFFFFFFFFu, 0xFFFFFFFFu };
    DateTime unknown(beyond);
    EXPECT_EQ(unknown.file_time.dwHighDateTime, 0xFFFFFFFFu);
    EXPECT_EQ(unknown.value, 0u);
}

TEST(CreateDirectories, CreatesEveryLevelAndLogsIt)
{
    // The log file lives in \Temp, so the folder must exist before logging is switched on.
    ASSERT_TRUE(CreateDirectoryW(L"\\Temp", nullptr));
    ASSERT_TRUE(set_logging(1));
    create_directories(L"/Temp/a/b/");
    EXPECT_TRUE(FileInfo(L"\\Temp\\a\\b").exists());
    // Each prefix of the path is tried from the left. The empty one and the existing \Temp fail,
    // and the loop goes on regardless, so a false in the log is no sign that the whole call
    // failed. log_text() switches the log off before it reads.
    EXPECT_EQ(log_text(), L"CreateDirectoryW {} result=false\n"
                          L"CreateDirectoryW {\\Temp} result=false\n"
                          L"CreateDirectoryW {\\Temp\\a} result=true\n"
                          L"CreateDirectoryW {\\Temp\\a\\b} result=true\n");
}

}
