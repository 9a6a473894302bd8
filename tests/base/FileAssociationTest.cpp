/*
 * Checks how a file extension is tied to a program in the registry, and how the earlier handler is
 * saved and given back. The default value of ".ext" names a type key, which holds the command, the
 * icon and the description. Setting an association copies the handler it replaces to a Previous
 * key below the type, and restoring copies that back and removes it. The tests plant handlers with
 * raw registry writes, call the functions and read the keys again.
 */
#include "base/FileAssociation.h"
#include "base/Paths.h"
#include "base/Registry.h"

#include <gtest/gtest.h>

namespace {

const std::wstring root = L"HKEY_CLASSES_ROOT\\";

// The preset text survives when there is nothing to read, so a missing value can be told from an
// empty one. The read itself may create the key, so whether a key exists has to be asked through
// exists(), and before any read of that same key.
std::wstring read(const std::wstring& key)
{
    std::wstring value = L"<missing>";
    registry_read_string(root + key, L"", value);
    return value;
}

bool exists(const std::wstring& subkey)
{
    HKEY key = nullptr;
    // RegOpenKeyExW never creates a key, unlike the read above, so asking leaves the registry as
    // it was.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Lays out a handler as an installed program would. An empty icon leaves out the DefaultIcon key,
// while an empty description is still written as a value.
void install_handler(const std::wstring& ext, const std::wstring& type, const std::wstring& command,
                     const std::wstring& icon, const std::wstring& description)
{
    registry_write_string(root + L"." + ext, L"", type);
    registry_write_string(root + type + L"\\Shell\\Open\\Command", L"", command);
    if (!icon.empty())
        registry_write_string(root + type + L"\\DefaultIcon", L"", icon);
    registry_write_string(root + type, L"", description);
}

// The macro is expanded when the command is stored, so the tests expect app_full_name() in its
// place; the quoted "%1" stays as it is.
const std::wstring player_command = L"%app_full_name% \"%1\"";

TEST(FileAssociation, QueryReadsTypeAndCommand)
{
    install_handler(L"mp3", L"mp3file", L"\\Windows\\wmplayer.exe \"%1\"", L"wmplayer.exe,-1", L"MP3 Audio");
    std::wstring command, icon, description;
    ASSERT_TRUE(query_file_association(L"mp3", command, &icon, &description));
    EXPECT_EQ(command, L"\\Windows\\wmplayer.exe \"%1\"");
    EXPECT_EQ(icon, L"wmplayer.exe,-1");
    EXPECT_EQ(description, L"MP3 Audio");
    // Null is accepted for the icon and the description. The failed query still leaves a .ogg key,
    // because looking for the type creates it.
    EXPECT_FALSE(query_file_association(L"ogg", command, nullptr, nullptr));
    EXPECT_TRUE(exists(L".ogg")) << "reads leave their keys behind";
}

// With no type registered, the extension takes the type name passed last. There is no earlier
// command, so nothing is saved. The command is expanded on its way into the registry, but the icon
// keeps its macro.
TEST(FileAssociation, SettingANewTypeWritesNoBackup)
{
    ASSERT_TRUE(set_file_association(L"ogg", player_command, L"%app_full_name%,-0", L"Ogg Vorbis", L"Meloran.ogg"));
    EXPECT_EQ(read(L".ogg"), L"Meloran.ogg");
    EXPECT_EQ(read(L"Meloran.ogg\\Shell\\Open\\Command"), app_full_name() + L" \"%1\"") << "stored expanded";
    EXPECT_EQ(read(L"Meloran.ogg\\DefaultIcon"), L"%app_full_name%,-0") << "stored as given";
    EXPECT_EQ(read(L"Meloran.ogg"), L"Ogg Vorbis");
    EXPECT_FALSE(exists(L"Meloran.ogg\\Previous"));
}

// The extension already names mp3file, so the handler is replaced inside that type and the name
// Meloran.mp3 goes unused. The saved copy repeats the type's own layout one level down, for
// example mp3file\Previous\DefaultIcon.
TEST(FileAssociation, SetThenRestoreGivesTheHandlerBack)
{
    install_handler(L"mp3", L"mp3file", L"\\Windows\\wmplayer.exe \"%1\"", L"wmplayer.exe,-1", L"MP3 Audio");
    ASSERT_TRUE(set_file_association(L"mp3", player_command, L"icon", L"Meloran audio", L"Meloran.mp3"));
    EXPECT_EQ(read(L".mp3"), L"mp3file") << "an existing type is kept";
    EXPECT_EQ(read(L"mp3file\\Shell\\Open\\Command"), app_full_name() + L" \"%1\"");
    EXPECT_EQ(read(L"mp3file\\Previous\\Shell\\Open\\Command"), L"\\Windows\\wmplayer.exe \"%1\"");
    EXPECT_EQ(read(L"mp3file\\Previous\\DefaultIcon"), L"wmplayer.exe,-1");
    EXPECT_EQ(read(L"mp3file\\Previous"), L"MP3 Audio");

    restore_file_association(L"mp3");
    EXPECT_EQ(read(L"mp3file\\Shell\\Open\\Command"), L"\\Windows\\wmplayer.exe \"%1\"");
    EXPECT_EQ(read(L"mp3file\\DefaultIcon"), L"wmplayer.exe,-1");
    EXPECT_EQ(read(L"mp3file"), L"MP3 Audio");
    EXPECT_FALSE(exists(L"mp3file\\Previous"));
}

TEST(FileAssociation, SettingAgainKeepsTheFirstBackup)
{
    install_handler(L"wav", L"wavfile", L"\\Windows\\wmplayer.exe \"%1\"", L"wmplayer.exe,-2", L"Wave");
    ASSERT_TRUE(set_file_association(L"wav", player_command, L"icon", L"Meloran audio", L"Meloran.wav"));
    // The command in place is now the player's own. Saving it again would overwrite the copy of
    // wmplayer.exe, and a restore would then give back the player instead.
    ASSERT_TRUE(set_file_association(L"wav", player_command, L"icon", L"Meloran audio", L"Meloran.wav"));
    EXPECT_EQ(read(L"wavfile\\Previous\\Shell\\Open\\Command"), L"\\Windows\\wmplayer.exe \"%1\"");
    restore_file_association(L"wav");
    EXPECT_EQ(read(L"wavfile\\Shell\\Open\\Command"), L"\\Windows\\wmplayer.exe \"%1\"");
    EXPECT_EQ(read(L"wavfile\\DefaultIcon"), L"wmplayer.exe,-2");
}

TEST(FileAssociation, SettingOverAnotherProgramBacksItUp)
{
    install_handler(L"wav", L"wavfile", L"\\Windows\\wmplayer.exe \"%1\"", L"wmplayer.exe,-2", L"Wave");
    ASSERT_TRUE(set_file_association(L"wav", player_command, L"icon", L"Meloran audio", L"Meloran.wav"));
    // Another program takes the type over after the first set. The next set finds a command that
    // is not the player's, so the saved wmplayer.exe gives way to other.exe.
    registry_write_string(root + L"wavfile\\Shell\\Open\\Command", L"", L"\\Other\\other.exe \"%1\"");
    ASSERT_TRUE(set_file_association(L"wav", player_command, L"icon", L"Meloran audio", L"Meloran.wav"));
    EXPECT_EQ(read(L"wavfile\\Previous\\Shell\\Open\\Command"), L"\\Other\\other.exe \"%1\"");
}

TEST(FileAssociation, MissingSavedValuesComeBackEmpty)
{
    install_handler(L"mpc", L"mpcfile", L"\\Other\\mpc.exe", L"", L"Musepack");
    // install_handler always writes a description, so the type key is deleted and rebuilt with a
    // command alone. The .mpc key still points to it.
    ASSERT_TRUE(registry_delete_key(root + L"mpcfile"));
    registry_write_string(root + L"mpcfile\\Shell\\Open\\Command", L"", L"\\Other\\mpc.exe");
    ASSERT_TRUE(set_file_association(L"mpc", player_command, L"icon", L"Meloran audio", L"Meloran.mpc"));
    restore_file_association(L"mpc");
    EXPECT_EQ(read(L"mpcfile\\Shell\\Open\\Command"), L"\\Other\\mpc.exe");
    // An empty string here, not "<missing>", shows that the restore writes the value even when
    // there was none to save.
    EXPECT_EQ(read(L"mpcfile\\DefaultIcon"), L"");
    EXPECT_EQ(read(L"mpcfile"), L"");
}

TEST(FileAssociation, ABackupOfOnlyACommandRestoresEmptyIconAndDescription)
{
    install_handler(L"mpc", L"mpcfile", L"\\Meloran\\Meloran.exe", L"Meloran.exe,-0", L"Meloran audio");
    // A backup planted by hand with a command and nothing else. The restore must clear the
    // player's icon and description rather than leave them beside the other program's command.
    registry_write_string(root + L"mpcfile\\Previous\\Shell\\Open\\Command", L"", L"\\Other\\mpc.exe");
    restore_file_association(L"mpc");
    EXPECT_EQ(read(L"mpcfile\\Shell\\Open\\Command"), L"\\Other\\mpc.exe");
    EXPECT_EQ(read(L"mpcfile\\DefaultIcon"), L"");
    EXPECT_EQ(read(L"mpcfile"), L"");
    EXPECT_FALSE(exists(L"mpcfile\\Previous"));
}

// The Previous key is what tells a restore that there is something to give back. Without it the
// player's own values stay, and an extension that was never registered gets no type name.
TEST(FileAssociation, RestoreWithoutBackupChangesNothing)
{
    ASSERT_TRUE(set_file_association(L"ogg", player_command, L"icon", L"Ogg", L"Meloran.ogg"));
    restore_file_association(L"ogg");
    EXPECT_EQ(read(L"Meloran.ogg\\Shell\\Open\\Command"), app_full_name() + L" \"%1\"");
    EXPECT_EQ(read(L"Meloran.ogg"), L"Ogg");
    restore_file_association(L"xyz");
    EXPECT_EQ(read(L".xyz"), L"<missing>");
}

// An empty type name joined to the root would give Shell\Open\Command directly under
// HKEY_CLASSES_ROOT. The command planted there must be neither reported by the query nor replaced
// by the set.
TEST(FileAssociation, AnEmptyTypeNameCountsAsMissing)
{
    registry_write_string(root + L".mp3", L"", L"");
    registry_write_string(root + L"Shell\\Open\\Command", L"", L"\\Root\\command.exe");
    std::wstring command;
    EXPECT_FALSE(query_file_association(L"mp3", command, nullptr, nullptr));
    ASSERT_TRUE(set_file_association(L"mp3", player_command, L"icon", L"MP3", L"Meloran.mp3"));
    EXPECT_EQ(read(L".mp3"), L"Meloran.mp3");
    EXPECT_EQ(read(L"Shell\\Open\\Command"), L"\\Root\\command.exe") << "the root's own keys stay untouched";
    std::wstring root_default = L"<missing>";
    registry_read_string(L"HKEY_CLASSES_ROOT\\", L"", root_default);
    // A description written for an empty type would land in the root's own default value. Only
    // that text is ruled out, as the value may hold something else.
    EXPECT_NE(root_default, L"MP3");
}

}
