// The registry as readers probe it, as writers build and delete trees, and as the store keeps it.
#include "HostFiles.h"
#include "host/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Opens the key if it exists and creates it otherwise; disposition tells which. A failure is
// recorded without stopping the test, and the caller closes the returned key.
HKEY create_key(HKEY root, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr)
{
    HKEY key {};
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

// The byte count includes the terminator, so "abc" is stored as 4 units and an empty string as 1.
// The size checks below rely on this.
void set_string(HKEY key, const wchar_t* name, const std::wstring& text)
{
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
}

void set_dword(HKEY key, const wchar_t* name, DWORD value)
{
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value), ERROR_SUCCESS);
}

// Reads a string the way careful callers do: probe, then fetch with the size the probe gave.
bool read_string(HKEY key, const wchar_t* name, std::wstring& text)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // One zeroed unit beyond the reported size keeps the text terminated even if the stored data
    // has no terminator: 4 reported units give a buffer of 5.
    std::vector<wchar_t> units(size / sizeof(WCHAR) + 1);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &size) != ERROR_SUCCESS)
        return false;
    text = units.data();
    return true;
}

// Opens rather than creates, so that asking about a key does not bring it into being.
bool key_exists(HKEY root, const wchar_t* path)
{
    HKEY key {};
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(Registry, OneByteProbes)
{
    HKEY key = create_key(HKEY_CURRENT_USER, L"Software\\Zarn");
    set_string(key, L"Text", L"abc");
    set_dword(key, L"Log", 1);
    set_string(key, L"Empty", L"");
    // A value with no bytes at all, unlike the empty string above, which still holds its
    // terminator.
    RegSetValueExW(key, L"Nothing", 0, REG_BINARY, nullptr, 0);
    struct Case {
        const wchar_t* name;
        LONG result;
        DWORD type;
        DWORD size;
    };
    // A one-byte buffer is too small for the first three values, so the call reports
    // ERROR_MORE_DATA along with the type and the full size needed. Nothing needs 0 bytes and so
    // succeeds. For Missing, the 99 and 1 are the starting values below, which must stay
    // untouched.
    const Case cases[] = {
        { L"Text", ERROR_MORE_DATA, REG_SZ, 4 * sizeof(WCHAR) },
        { L"log", ERROR_MORE_DATA, REG_DWORD, 4 },
        { L"Empty", ERROR_MORE_DATA, REG_SZ, sizeof(WCHAR) },
        { L"Nothing", ERROR_SUCCESS, REG_BINARY, 0 },
        { L"Missing", ERROR_FILE_NOT_FOUND, 99, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        BYTE probe = 0;
        // Set anew for each case because the call overwrites both; 99 is a marker that shows
        // whether the type was written.
        DWORD type = 99;
        DWORD size = 1;
        EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, &probe, &size), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.size);
    }
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"LOG", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    // With no buffer the call is a pure size query: it succeeds even though the size passed in is
    // 0, where a buffer that is too small gives ERROR_MORE_DATA.
    size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Text", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4 * sizeof(WCHAR));
    RegCloseKey(key);
}

TEST(Registry, StringsKeepEveryUnit)
{
    // The texts cover an empty string, quotes and a percent sign, characters outside ASCII, and a
    // surrogate pair held as two separate units.
    const std::wstring texts[] = { L"", L"\\Program Files\\Meloran\\Meloran.exe \"%1\"", L"Caf\u00e9 \u20ac",
                                   std::wstring { L'a', wchar_t(0xD83C), wchar_t(0xDFB5), L'b' } };
    HKEY key = create_key(HKEY_CLASSES_ROOT, L"mp3file\\Shell\\Open\\Command");
    for (const auto& text : texts) {
        // Written under an empty name and read back under a null one: both mean the key's default
        // value.
        set_string(key, L"", text);
        // Starts with a text that is none of the cases, so a read that leaves it alone is noticed,
        // even for the empty string.
        std::wstring back = L"unchanged";
        EXPECT_TRUE(read_string(key, nullptr, back));
        EXPECT_EQ(back, text);
    }
    RegCloseKey(key);
}

TEST(Registry, AStringFillsABufferOfItsUnitsTimesTheWideCharacterSize)
{
    HKEY key = create_key(HKEY_CURRENT_USER, L"Software\\Zarn");
    const std::wstring text = L"Skin\\default";
    // The text has 12 characters, so the exact size is 13 units with the terminator. The buffer
    // has 14, and the last one keeps its '#' to show a write past the size.
    const DWORD exact = DWORD((text.size() + 1) * sizeof(WCHAR));
    set_string(key, L"Skin", text);
    std::vector<WCHAR> buffer(text.size() + 2, L'#');
    DWORD size = exact;
    EXPECT_EQ(RegQueryValueExW(key, L"Skin", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, exact);
    EXPECT_EQ(std::wstring(buffer.data()), text);
    EXPECT_EQ(buffer.back(), L'#') << "nothing past the size given";
    // One unit short of the need: the call fails and puts the full size back into size, so a
    // caller can retry with it.
    size = exact - sizeof(WCHAR);
    EXPECT_EQ(RegQueryValueExW(key, L"Skin", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, exact);
    // A count short of a whole unit stores only the whole units before it.
    EXPECT_EQ(RegSetValueExW(key, L"Cut", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), exact - 1),
              ERROR_SUCCESS);
    // One byte less than 13 units leaves 12 whole units, so the text is stored without its
    // terminator and the size comes back one unit smaller.
    size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Cut", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, exact - sizeof(WCHAR));
    RegCloseKey(key);
}

TEST(Registry, ReadingCreatesTheKeyAndItsParents)
{
    DWORD disposition = 0;
    // Creation does not depend on write access: KEY_READ is enough to make the key and the two
    // parents above it.
    HKEY key = create_key(HKEY_LOCAL_MACHINE, L"System\\State\\Phone", KEY_READ, &disposition);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    DWORD size = 1;
    BYTE probe = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Active Call Count", nullptr, nullptr, &probe, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, L"System"));
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, L"SYSTEM\\state\\Phone"));
    // The roots are separate trees, so the same path under another root stays missing.
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, L"System"));
    // The second call spells the path in another case and must find the existing key instead of
    // making a sibling.
    key = create_key(HKEY_LOCAL_MACHINE, L"system\\STATE\\phone", KEY_READ, &disposition);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
}

TEST(Registry, NamesFoldCaseAndKeepIt)
{
    HKEY key = create_key(HKEY_CURRENT_USER, L"Software\\Zarn");
    set_dword(key, L"Flicker", 2);
    // Replaces the value set just before, since the names differ in case alone. The value becomes
    // 3, while the name keeps the spelling it was first given.
    set_dword(key, L"FLICKER", 3);
    RegCloseKey(key);
    key = create_key(HKEY_CURRENT_USER, L"SOFTWARE\\zarn");
    wchar_t name[32];
    DWORD length = 32;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name), L"Flicker");
    // The returned length counts the characters without the terminator.
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(value, 3u);
    // The length is both capacity and result, so it has to be set back to the buffer's size before
    // the next call.
    length = 32;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
    key = create_key(HKEY_CURRENT_USER, L"software");
    length = 32;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name), L"Zarn");
    // Four units hold the letters of "Zarn" but not the terminator, so the name does not fit.
    length = 4;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    length = 32;
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST(Registry, DeletingAKeyTakesEverythingUnderIt)
{
    // This handle stays open across the deletion, so that the checks below can see what a handle
    // to a deleted key still does.
    HKEY command = create_key(HKEY_CLASSES_ROOT, L"mp3file\\Shell\\Open\\Command");
    set_string(command, L"", L"player.exe");
    // A second branch, so that the deletion has to clear more than a single chain of keys.
    HKEY previous = create_key(HKEY_CLASSES_ROOT, L"mp3file\\Previous\\DefaultIcon");
    RegCloseKey(previous);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"MP3FILE"), ERROR_SUCCESS);
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, L"mp3file"));
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, L"mp3file\\Shell\\Open\\Command"));
    // A handle still open names a deleted key and refuses work instead of resurrecting it.
    EXPECT_EQ(RegSetValueExW(command, L"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\0\0\0\0"), 4), ERROR_KEY_DELETED);
    // A handle to a deleted key still has to be closed, and the first close succeeds. The second,
    // below, finds the handle gone.
    EXPECT_EQ(RegCloseKey(command), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"mp3file"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(command), ERROR_INVALID_HANDLE);
}

TEST(Registry, ValuesAreDeletedByName)
{
    HKEY key = create_key(HKEY_CLASSES_ROOT, L".mp3");
    // Set through a null name and deleted through an empty one, which both reach the default
    // value.
    set_string(key, nullptr, L"mp3file");
    EXPECT_EQ(RegDeleteValueW(key, L""), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L""), ERROR_FILE_NOT_FOUND);
    DWORD size = 1;
    BYTE probe = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"", nullptr, nullptr, &probe, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// The writer half runs here; the reader runs as a new process that loads the store from the file.
TEST(Registry, PersistsAcrossProcesses)
{
    HKEY key = create_key(HKEY_CLASSES_ROOT, L".ogg");
    set_string(key, L"", L"oggfile \u00e9");
    set_dword(key, L"Count", 7);
    RegCloseKey(key);
    // No flush is called before this check: setting the values and closing the key must be enough
    // to have the file there.
    EXPECT_TRUE(std::filesystem::exists(cehost::testing::registry_store_path()));
    // The name has to match the test that follows. A failure stops this test, because the rest
    // looks for what the second process wrote.
    ASSERT_EQ(cehost::testing::run_test_in_new_process("Registry.SecondProcessReadsAndChanges"), 0);
    // The second process's change shows here without a restart.
    key = create_key(HKEY_CLASSES_ROOT, L".ogg");
    std::wstring text;
    EXPECT_TRUE(read_string(key, L"", text));
    EXPECT_EQ(text, L"changed by the second process");
    RegCloseKey(key);
}

TEST(Registry, SecondProcessReadsAndChanges)
{
    // In an ordinary run this test has no values prepared for it, so it skips itself unless
    // started as the child.
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "runs as the second process of PersistsAcrossProcesses";
    HKEY key = create_key(HKEY_CLASSES_ROOT, L".OGG");
    std::wstring text;
    EXPECT_TRUE(read_string(key, nullptr, text));
    EXPECT_EQ(text, L"oggfile \u00e9");
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(key, L"count", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    // The first process waits for this one to end and then looks for exactly this text.
    set_string(key, L"", L"changed by the second process");
    RegCloseKey(key);
}

TEST(Registry, ADamagedStoreLoadsAsEmpty)
{
    HKEY key = create_key(HKEY_CURRENT_USER, L"Software\\Zarn\\Deep\\Tree");
    set_string(key, L"Name", L"value");
    set_dword(key, L"Number", 5);
    RegCloseKey(key);
    std::string store_path = cehost::testing::registry_store_path();
    std::ifstream in(store_path, std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), {});
    in.close();
    // Ensures there is content to damage; with an empty file the loop below would pass without
    // trying anything.
    ASSERT_GT(good.size(), 40u);
    // Every cut of the file and a byte flipped at every place must load as something, never crash.
    for (size_t i = 0; i < good.size(); ++i) {
        // The first variant keeps the i bytes before the cut, so i = 0 gives an empty file. The
        // second keeps the length and inverts all bits of byte i.
        for (const std::string& damaged : { good.substr(0, i), good.substr(0, i) + char(~good[i]) + good.substr(i + 1) }) {
            // Written beside the store and renamed over it, so the store's path switches from one
            // complete file to the next and never names a half-written one.
            std::ofstream(store_path + ".new", std::ios::binary) << damaged;
            std::filesystem::rename(store_path + ".new", store_path);
            HKEY probe {};
            // Either outcome is accepted, since some damage may leave the key readable. When it
            // does open, a value is queried too, so that the lookup also runs on what was loaded.
            if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zarn\\Deep\\Tree", 0, KEY_READ, &probe) == ERROR_SUCCESS) {
                DWORD size = 0;
                RegQueryValueExW(probe, L"Name", nullptr, nullptr, nullptr, &size);
                RegCloseKey(probe);
            }
        }
    }
    std::ofstream(store_path + ".new", std::ios::binary) << "not a registry";
    std::filesystem::rename(store_path + ".new", store_path);
    // The earlier tree must be gone here: a file that is not a registry at all counts as an empty
    // one.
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, L"Software"));
    // An empty result must also be usable, so a new key has to be created and found after the
    // damage.
    key = create_key(HKEY_CURRENT_USER, L"Software\\Fresh");
    RegCloseKey(key);
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, L"Software\\Fresh"));
}

TEST(Registry, BadHandlesAndArguments)
{
    HKEY key {};
    HKEY bogus = reinterpret_cast<HKEY>(uintptr_t(0x12345678));
    EXPECT_EQ(RegOpenKeyExW(bogus, L"x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, L"missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // An empty path would mean the root itself, and deleting that is refused.
    EXPECT_EQ(RegDeleteKeyW(HKEY_USERS, L""), ERROR_INVALID_PARAMETER);
    // Closing a predefined root succeeds, unlike closing the made-up handle above.
    EXPECT_EQ(RegCloseKey(HKEY_USERS), ERROR_SUCCESS);
}

}
