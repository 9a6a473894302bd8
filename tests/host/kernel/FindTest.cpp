// Listings by pattern, the named-entry lookup, and how storage cards show at the root.
#include "HostFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <vector>

namespace {

// Returns the matching names in the order the calls give them. The optional error receives the
// code left by the failed first call or by the call that ended the loop, so a complete listing
// reports ERROR_NO_MORE_FILES.
std::vector<std::wstring> list(const wchar_t* pattern, DWORD* error = nullptr)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return names;
    }
    // The body runs before the first FindNextFileW because FindFirstFileW has already filled data
    // with the first match.
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    // Read before FindClose, which could otherwise replace the code that ended the loop.
    if (error)
        *error = GetLastError();
    FindClose(find);
    return names;
}

using Names = std::vector<std::wstring>;

TEST(Find, Patterns)
{
    make_host_file("Lang/ENGLISH.LNG");
    make_host_file("Lang/german.lng");
    make_host_file("Lang/Play.GIF");
    make_host_file("Lang/noext");
    // Gives Lang a subfolder; inner.lng appears in none of the expected lists because a listing
    // does not descend.
    make_host_file("Lang/Sub/inner.lng");
    struct Case {
        const wchar_t* pattern;
        Names names;
        DWORD error;
    };
    // Names are expected in an order that ignores case: noext comes before Play.GIF, though a byte
    // order would put the capital P first. "*.*" also matches names without a dot, such as noext
    // and Sub. Six question marks match exactly six characters, so german fits and ENGLISH, with
    // seven, does not. A missing name in an existing folder differs from a missing folder by its
    // error code.
    const Case cases[] = {
        { L"\\Lang\\*", { L"ENGLISH.LNG", L"german.lng", L"noext", L"Play.GIF", L"Sub" }, ERROR_NO_MORE_FILES },
        { L"\\lang\\*.*", { L"ENGLISH.LNG", L"german.lng", L"noext", L"Play.GIF", L"Sub" }, ERROR_NO_MORE_FILES },
        { L"/LANG/*.lng", { L"ENGLISH.LNG", L"german.lng" }, ERROR_NO_MORE_FILES },
        { L"\\Lang\\*.LnG", { L"ENGLISH.LNG", L"german.lng" }, ERROR_NO_MORE_FILES },
        { L"\\Lang\\??????.lng", { L"german.lng" }, ERROR_NO_MORE_FILES },
        { L"\\Lang\\p*y.*f", { L"Play.GIF" }, ERROR_NO_MORE_FILES },
        { L"\\Lang\\*x*", { L"noext" }, ERROR_NO_MORE_FILES },
        { L"\\Lang\\play.gif", { L"Play.GIF" }, ERROR_NO_MORE_FILES },
        { L"\\Lang\\SUB", { L"Sub" }, ERROR_NO_MORE_FILES },
        { L"\\Lang\\nothing*", {}, ERROR_FILE_NOT_FOUND },
        { L"\\Lang\\nothing", {}, ERROR_FILE_NOT_FOUND },
        { L"\\Missing\\*", {}, ERROR_PATH_NOT_FOUND },
        { L"\\Missing\\x", {}, ERROR_PATH_NOT_FOUND },
        { L"\\Lang\\", {}, ERROR_FILE_NOT_FOUND },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern);
        DWORD error = 0;
        EXPECT_EQ(list(c.pattern, &error), c.names);
        EXPECT_EQ(error, c.error);
    }
}

// Two cards, the second after a blank, so that the list's parsing is covered too.
TEST(Find, TheRootListsCardsAsTemporaryFolders)
{
    setenv("CEHOST_CARDS", "Storage Card, SD Card", 1);
    // The folder's case differs from the name in the variable, which must still mark it as a card,
    // while listings show the folder's own spelling.
    std::filesystem::create_directories(host_root() / "storage card");
    std::filesystem::create_directories(host_root() / "SD Card");
    std::filesystem::create_directories(host_root() / "My Documents");
    // A plain file whose name starts with a card's name must not be marked as a card.
    make_host_file("Storage Card.txt");
    std::vector<std::pair<std::wstring, DWORD>> entries;
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(L"\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do
        entries.emplace_back(data.cFileName, data.dwFileAttributes);
    while (FindNextFileW(find, &data));
    FindClose(find);
    constexpr DWORD card = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    // The attributes are compared whole, so a stray flag fails too. Ignoring case, "storage card"
    // sorts before "Storage Card.txt" because it is a prefix of it.
    EXPECT_EQ(entries, (std::vector<std::pair<std::wstring, DWORD>> { { L"My Documents", FILE_ATTRIBUTE_DIRECTORY },
                                                                       { L"SD Card", card },
                                                                       { L"storage card", card },
                                                                       { L"Storage Card.txt", FILE_ATTRIBUTE_ARCHIVE } }));
    EXPECT_EQ(list(L"\\STORAGE CARD"), Names { L"storage card" });
    // Removing the variable takes effect on the next call: SD Card drops to a plain folder and
    // Storage Card stays a card.
    unsetenv("CEHOST_CARDS");
    EXPECT_EQ(GetFileAttributesW(L"\\SD Card"), DWORD(FILE_ATTRIBUTE_DIRECTORY)) << "the default names one card";
    EXPECT_EQ(GetFileAttributesW(L"\\Storage Card"), card);
}

TEST(Find, EntryFacts)
{
    make_host_file("Music/track.mp3", std::string(1234, 'x'));
    // The first time is for access and the second for modification; the checks below read the
    // modification time.
    timespec times[2] = { { 1577934245, 0 }, { 1577934245, 0 } }; // 2020-01-02 03:04:05 UTC
    ASSERT_EQ(utimensat(AT_FDCWD, (host_root() / "Music/track.mp3").c_str(), times, 0), 0);
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(L"\\music\\TRACK.mp3", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The entry was copied into data by the find call, so the handle is not needed for the checks
    // that follow.
    FindClose(find);
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    SYSTEMTIME written {};
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &written));
    EXPECT_EQ(written.wYear, 2020);
    EXPECT_EQ(written.wMonth, 1);
    EXPECT_EQ(written.wDay, 2);
    EXPECT_EQ(written.wHour, 3);
    EXPECT_EQ(written.wMinute, 4);
    EXPECT_EQ(written.wSecond, 5);

    // A folder named without a wildcard yields its own entry, not its contents, with size 0
    // whatever it holds.
    find = FindFirstFileW(L"\\Music", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(data.nFileSizeLow, 0u);
}

TEST(Find, HandlesCloseOnceAndEndCleanly)
{
    make_host_file("one.txt");
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(L"\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // one.txt has to be the root's sole entry, since the first step past it must already end the
    // listing.
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A closed handle is refused here as well, not just by a second FindClose.
    EXPECT_FALSE(FindNextFileW(find, &data));
}

}
