/*
 * Runs the registry helpers, the phone call query and the library loader against a live registry.
 * The two local helpers go straight to the Windows API, so a test can plant or inspect a key
 * without going through the functions it checks. The tested functions take one path that begins
 * with the root's name, while the local helpers take a root handle and a subkey apart. Tests that
 * expect something to be absent, such as the phone count or .mp3 under the classes root, need a
 * registry where nothing has put it there before.
 */
#include "base/DynamicLibrary.h"
#include "base/Registry.h"

#include <gtest/gtest.h>

namespace {

// RegCreateKeyExW opens a key that already exists, so a second call for the same name just
// replaces the value and leaves the key's other values alone.
bool set_dword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD value)
{
    RegistryKey key;
    DWORD disposition = 0;
    if (RegCreateKeyExW(root, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(), &disposition) != ERROR_SUCCESS)
        return false;
    return RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)
        == ERROR_SUCCESS;
}

// Looks without changing anything: RegOpenKeyExW does not create a key, whereas
// registry_read_dword does. A failure to open for whatever reason counts as absent.
bool key_exists(HKEY root, const wchar_t* subkey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The root comes back through the second argument and the rest of the path as the result. A path
// without a known root gives a null root and an empty subkey.
TEST(RegistryPath, SplitsOffAKnownRoot)
{
    struct Case {
        const wchar_t* path;
        HKEY root;
        const wchar_t* subkey;
    };
    // One character after the root name is dropped whatever it is, so HKEY_CURRENT_USERxSoftware
    // still gives Software. Root names match with case, which is why the lower-case spelling is
    // refused.
    const Case cases[] = {
        { L"HKEY_CLASSES_ROOT\\.mp3", HKEY_CLASSES_ROOT, L".mp3" },
        { L"HKEY_LOCAL_MACHINE\\System\\State\\Phone", HKEY_LOCAL_MACHINE, L"System\\State\\Phone" },
        { L"HKEY_LOCAL_MACHINE/System", HKEY_LOCAL_MACHINE, L"System" },
        { L"HKEY_USERS\\x", HKEY_USERS, L"x" },
        { L"HKEY_CURRENT_USER\\Software\\Zarn", HKEY_CURRENT_USER, L"Software\\Zarn" },
        { L"HKEY_CURRENT_USERxSoftware", HKEY_CURRENT_USER, L"Software" },
        { L"hkey_current_user\\Software", nullptr, L"" },
        { L"HKEY_CURRENT_CONFIG\\x", nullptr, L"" },
        { L"", nullptr, L"" },
    };
    for (const Case& c : cases) {
        HKEY root = nullptr;
        // The path is turned into a std::wstring for the message because a narrow stream would not
        // print a wchar_t pointer as text.
        EXPECT_EQ(split_registry_path(c.path, root), c.subkey) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(root, c.root) << testing::PrintToString(std::wstring(c.path));
    }
    EXPECT_TRUE(starts_with(L"abc", L"ab"));
    EXPECT_FALSE(starts_with(L"a", L"ab"));
    EXPECT_TRUE(starts_with(L"a", L""));
}

TEST(Registry, StringsRoundTripWholly)
{
    const std::wstring text = std::wstring(L"\\Program Files\\Meloran\\Meloran.exe \"%1\" ") + wchar_t(0xE9);
    ASSERT_TRUE(registry_write_string(L"HKEY_CLASSES_ROOT\\Meloran.mp3\\Shell\\Open\\Command", L"", text));
    std::wstring read;
    // Reads back with meloran.MP3 for Meloran.mp3: key names ignore case once past the root name.
    // The empty value name stands for the key's default value.
    ASSERT_TRUE(registry_read_string(L"HKEY_CLASSES_ROOT\\meloran.MP3\\Shell\\Open\\Command", L"", read));
    EXPECT_EQ(read, text);

    ASSERT_TRUE(registry_write_string(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Empty", L""));
    // The preset shows that a stored empty string is a successful read that replaces the output,
    // unlike a failed one, which keeps it.
    read = L"old";
    EXPECT_TRUE(registry_read_string(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Empty", read));
    EXPECT_EQ(read, L"");

    ASSERT_TRUE(registry_write_string(L"HKEY_CURRENT_USER\\Software\\Zarn", L"One", L"x"));
    EXPECT_TRUE(registry_read_string(L"HKEY_CURRENT_USER\\Software\\Zarn", L"One", read));
    EXPECT_EQ(read, L"x");
}

// Other programs may store strings with inner zeros or without their terminator.
TEST(Registry, StringsEndAtTheirFirstZeroOrTheData)
{
    struct Case {
        std::wstring stored;
        const wchar_t* read;
    };
    const Case cases[] = {
        { std::wstring(L"ab\0cd", 5), L"ab" },
        { L"abc", L"abc" },
    };
    for (const Case& c : cases) {
        RegistryKey key;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  key.out(), &disposition),
                  ERROR_SUCCESS);
        // The byte count comes from size(), so no terminator is stored: abc goes in as three
        // characters, and the reader has to end it by the data's length.
        ASSERT_EQ(RegSetValueExW(key.get(), L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.stored.data()),
                                 DWORD(c.stored.size() * sizeof(WCHAR))),
                  ERROR_SUCCESS);
        std::wstring read;
        EXPECT_TRUE(registry_read_string(L"HKEY_CURRENT_USER\\Software\\Other", L"Name", read));
        EXPECT_EQ(read, c.read);
    }
}

// A value of the other type makes a read fail and leaves the output as it was. The string 12 is
// not parsed into a number either.
TEST(Registry, ReadsCheckTheType)
{
    ASSERT_TRUE(set_dword(HKEY_CURRENT_USER, L"Software\\Zarn", L"Log", 1));
    ASSERT_TRUE(registry_write_string(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Text", L"12"));
    DWORD value = 99;
    EXPECT_TRUE(registry_read_dword(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Log", value));
    EXPECT_EQ(value, 1u);
    value = 99;
    EXPECT_FALSE(registry_read_dword(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Text", value));
    EXPECT_EQ(value, 99u);
    std::wstring text = L"kept";
    EXPECT_FALSE(registry_read_string(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Log", text));
    EXPECT_EQ(text, L"kept");
}

// Reading has a side effect: the value is absent and the output stays 5, yet the key exists
// afterwards. The first assertion makes sure that it was the read that created it.
TEST(Registry, ReadsCreateAMissingKey)
{
    ASSERT_FALSE(key_exists(HKEY_LOCAL_MACHINE, L"Software\\New\\Key"));
    DWORD value = 5;
    EXPECT_FALSE(registry_read_dword(L"HKEY_LOCAL_MACHINE\\Software\\New\\Key", L"Absent", value));
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, L"Software\\New\\Key"));
}

// Covers a root in the wrong case, a root that is not supported and a path with no root at all.
// The last check asks the API directly whether the refused write created .mp3 anyway.
TEST(Registry, UnknownRootsTouchNothing)
{
    EXPECT_FALSE(registry_write_string(L"hkey_classes_root\\.mp3", L"", L"x"));
    std::wstring text = L"kept";
    EXPECT_FALSE(registry_read_string(L"HKEY_CURRENT_CONFIG\\x", L"", text));
    EXPECT_EQ(text, L"kept");
    EXPECT_FALSE(registry_delete_key(L"Software\\x"));
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, L".mp3"));
}

// The deleted key has both a value of its own and three levels of subkeys below it. The parent T
// must survive.
TEST(Registry, DeleteRemovesEverythingUnder)
{
    ASSERT_TRUE(registry_write_string(L"HKEY_CLASSES_ROOT\\T\\Previous\\Shell\\Open\\Command", L"", L"c"));
    ASSERT_TRUE(registry_write_string(L"HKEY_CLASSES_ROOT\\T\\Previous", L"", L"d"));
    EXPECT_TRUE(registry_delete_key(L"HKEY_CLASSES_ROOT\\T\\Previous"));
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, L"T\\Previous"));
    EXPECT_TRUE(key_exists(HKEY_CLASSES_ROOT, L"T"));
}

// A missing count and a count of 0 both mean no call, and 2 means an active one. The first check
// therefore has to come before the value is first written.
TEST(PhoneCall, IsActiveOnlyWithANonZeroCount)
{
    EXPECT_FALSE(is_phone_call_active());
    ASSERT_TRUE(set_dword(HKEY_LOCAL_MACHINE, L"System\\State\\Phone", L"Active Call Count", 0));
    EXPECT_FALSE(is_phone_call_active());
    ASSERT_TRUE(set_dword(HKEY_LOCAL_MACHINE, L"System\\State\\Phone", L"Active Call Count", 2));
    EXPECT_TRUE(is_phone_call_active());
    EXPECT_TRUE(query_phone_call_active());
}

TEST(DynamicLibrary, LoadsOnlyKnownModules)
{
    DynamicLibrary unknown(L"%app_path%/nothing.dll");
    EXPECT_EQ(unknown.handle(), nullptr);
    // The path is expanded before the load: the program's own module is always there.
    DynamicLibrary self(L"%app_full_name%");
    EXPECT_NE(self.handle(), nullptr);
    // A null name asks for the running executable, so loading it by its full path must give the
    // same module handle and not a second copy.
    EXPECT_EQ(self.handle(), GetModuleHandleW(nullptr));
}

}
