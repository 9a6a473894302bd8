// The device tree on the host folder: separators, case, "." and "..", and names that cannot cross.
#include "HostFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(DevicePaths, DeviceSpellingsReachTheStoredFile)
{
    make_host_file("Program Files/Meloran/Settings.xml", "stored");
    // The stored file is reached through either slash, repeated separators, any case, a missing
    // leading separator and dots. The path through Windows needs no such folder, since this test
    // makes none: ".." just takes back the name before it. At the root ".." has no effect.
    const wchar_t* spellings[] = {
        L"\\Program Files\\Meloran\\Settings.xml",
        L"\\program files\\meloran\\settings.xml",
        L"/PROGRAM FILES/Meloran/SETTINGS.XML",
        L"\\\\Program Files//\\Meloran\\\\Settings.xml",
        L"Program Files\\Meloran\\Settings.xml",
        L"\\Program Files\\.\\Meloran\\.\\Settings.xml",
        L"\\Windows\\..\\Program Files\\Meloran\\Settings.xml",
        L"\\..\\..\\Program Files\\Meloran\\Settings.xml",
    };
    for (const wchar_t* path : spellings) {
        SCOPED_TRACE(testing::Message() << path);
        EXPECT_EQ(read_device_file(path), "stored");
        // The host path carries the stored spelling, not the one asked for.
        EXPECT_EQ(cehost::testing::host_path(path), (host_root() / "Program Files/Meloran/Settings.xml").string());
    }
}

TEST(DevicePaths, DotDotNeverLeavesTheRoot)
{
    // The name of the folder that holds the root. Going up from the root and then into that name
    // must still end below the root.
    std::string outside = host_root().parent_path().filename().string();
    ASSERT_TRUE(write_device_file(L"\\..\\..\\..\\escape.txt", "x"));
    // a is entered and left, the second ".." stays at the root, and b goes the same way, so the
    // file lands directly in the root. Neither a nor b has to exist.
    ASSERT_TRUE(write_device_file(L"a\\..\\..\\b\\..\\..\\escape2.txt", "y"));
    EXPECT_TRUE(host_exists("escape.txt"));
    EXPECT_TRUE(host_exists("escape2.txt"));
    EXPECT_FALSE(std::filesystem::exists(host_root().parent_path() / "escape.txt"));
    // Widening byte by byte is right only while the folder name is ASCII.
    EXPECT_EQ(cehost::testing::host_path(L"\\..\\" + std::wstring(outside.begin(), outside.end())),
              (host_root() / outside).string());
    EXPECT_EQ(cehost::testing::host_path(L".."), host_root().string());
}

TEST(DevicePaths, CreationKeepsTheGivenCaseBelowStoredFolders)
{
    std::filesystem::create_directories(host_root() / "My Documents");
    ASSERT_TRUE(write_device_file(L"\\my documents\\New File.TXT", "n"));
    EXPECT_TRUE(host_exists("My Documents/New File.TXT"));
    // The host tells case apart, so a second folder in the asked spelling would show up here.
    EXPECT_FALSE(host_exists("my documents"));
    // A later open in another case finds the same file instead of making a second one.
    ASSERT_TRUE(write_device_file(L"\\MY DOCUMENTS\\new file.txt", "again"));
    EXPECT_EQ(read_host_file("My Documents/New File.TXT"), "again");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host_root() / "My Documents"), {}), 1);
}

// A folder read once for a spelling in another case is not read again while it stays as it was,
// and every change to it after that read is seen: files made, removed and renamed, both in a folder
// that settled long before and in one changed just before the first read.
TEST(DevicePaths, OtherSpellingsSeeEveryChangeToTheirFolder)
{
    // The fresh case is the harder one: a host file system may give two quick changes the same
    // time stamp, so the folder's time alone need not show the second one.
    for (bool settled : { true, false }) {
        SCOPED_TRACE(settled ? "settled folder" : "fresh folder");
        const std::string folder = settled ? "Settled" : "Fresh";
        const std::wstring device = settled ? L"\\SETTLED\\" : L"\\FRESH\\";
        make_host_file(folder + "/a.png", "a");
        // Puts 100 ms between the last change to the folder and the first read of it.
        if (settled)
            usleep(100'000);
        // The miss comes first on purpose: the folder is read while b.png does not exist yet, and
        // the file made next must still be found.
        EXPECT_EQ(read_device_file((device + L"B.PNG").c_str()), "<missing>");
        make_host_file(folder + "/b.png", "b");
        EXPECT_EQ(read_device_file((device + L"B.PNG").c_str()), "b");
        EXPECT_EQ(read_device_file((device + L"A.PNG").c_str()), "a");
        std::filesystem::remove(host_root() / folder / "a.png");
        EXPECT_EQ(read_device_file((device + L"A.PNG").c_str()), "<missing>");
        // The folder holds one file before and after, so only the names tell that something
        // changed.
        std::filesystem::rename(host_root() / folder / "b.png", host_root() / folder / "c.png");
        EXPECT_EQ(read_device_file((device + L"B.PNG").c_str()), "<missing>");
        EXPECT_EQ(read_device_file((device + L"C.PNG").c_str()), "b");
    }
}

TEST(DevicePaths, CaseFoldsBeyondAscii)
{
    make_host_file("Привет Ελλάδα Ærø.txt", "u");
    // Folding works in both directions within one name: Cyrillic and Greek are asked for in
    // capitals, with the accented letter among them, while the stored capital Æ is asked for in
    // small.
    EXPECT_EQ(read_device_file(L"\\ПРИВЕТ ΕΛΛΆΔΑ æRØ.TXT"), "u");
    EXPECT_EQ(read_device_file(L"\\привет ελλάδα ÆRØ.txt"), "u");
}

TEST(DevicePaths, CharactersBeyondThePlaneCrossAsOneCharacter)
{
    // The surrogate pair is written as two units, and on the host it must become one four-byte
    // UTF-8 character, not two separately encoded halves.
    const wchar_t name[] = { L'\\', 0xD83C, 0xDFB5, L'.', L'm', L'p', L'3', 0 };
    ASSERT_TRUE(write_device_file(name, "note"));
    EXPECT_EQ(read_host_file("\xF0\x9F\x8E\xB5.mp3"), "note");
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(L"\\*.mp3", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The search gives the bare name, so the leading separator is skipped for the comparison.
    EXPECT_EQ(std::wstring(data.cFileName), std::wstring(name + 1));
    FindClose(find);
}

TEST(DevicePaths, LoneSurrogatesAreNoNames)
{
    // A high surrogate followed by a plain letter has no valid UTF-8 form. The open must fail
    // before anything is created, so the root stays empty.
    const wchar_t name[] = { L'\\', L'a', 0xD83C, L'b', 0 };
    EXPECT_EQ(CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host_root()), {}), 0);
}

TEST(DevicePaths, HostNamesThatCannotBeDeviceNamesAreNotListed)
{
    make_host_file("plain.txt");
    // On the host a backslash is an ordinary character, but in a device path it separates names,
    // so no device path could spell this one.
    make_host_file("back\\slash.txt");
    // 0xFF never occurs in valid UTF-8. The literal is split so that the b is not taken as a hex
    // digit.
    make_host_file("bad\xFF" "byte.txt");
    std::filesystem::create_directories(host_root() / "folder");
    // This link leads back to the root itself; a caller that walks folders would go down through
    // it without end.
    std::filesystem::create_directory_symlink(".", host_root() / "loop");
    std::filesystem::create_directory_symlink("folder", host_root() / "folder link");
    std::filesystem::create_symlink("plain.txt", host_root() / "file link.txt");
    // The registry store lives in the root too; it must never show.
    HKEY key {};
    // Writing a value makes sure there is something to store before the root is listed.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4);
    RegCloseKey(key);

    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(L"\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    // The comparison includes the order, so the listing has to come out sorted. The link to a file
    // is listed, the links to folders are not.
    EXPECT_EQ(names, (std::vector<std::wstring> { L"file link.txt", L"folder", L"plain.txt" }));
    EXPECT_EQ(GetFileAttributesW(L"\\loop"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(L"\\folder link\\anything"), INVALID_FILE_ATTRIBUTES);
}

}
