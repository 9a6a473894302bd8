// The language files and portal.txt as the build lays them out, read by the player's own table
// reader: English holds every text the player and the framework ask for, every other language
// holds every key English holds, and no key swallowed its value by a "=" (the reader takes
// "Key=Value" for one key).
#include "../support/ProgramFolder.h"

#include "base/DirectoryVisitor.h"
#include "base/FileInfo.h"
#include "base/Paths.h"
#include "base/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every language key the code reads; menu controls read their own ids.
const std::vector<std::wstring> keys_read {
    L"Menu", L"Play", L"Pause", L"Resume", L"menuSoftButtonOk", L"menuSoftButtonMenu",
    L"Menu_Stop", L"Menu_RefreshList", L"Menu_Random", L"Menu_Repeat", L"Menu_Equalizer",
    L"Menu_ScreenOff", L"Menu_ScreenOff_never", L"Menu_ScreenOff_10sec", L"Menu_ScreenOff_30sec",
    L"Menu_ScreenOff_1min", L"Menu_ScreenOff_2min", L"Menu_Language", L"Menu_Association",
    L"Menu_Help", L"Menu_About", L"Menu_Exit", L"Help_link",
    L"Menu_Play_single", L"Menu_Play_audiobook", L"Menu_Resume_audiobook", L"Menu_Play_folder",
    L"Menu_Play_subfolder",
    L"Status_Play", L"Status_Random", L"Status_Repeat", L"Status_From", L"My_device", L"Can't_play",
    L"on_picture_failed_to_load", L"menuCut", L"menuCopy", L"menuPaste", L"menuDelete", L"menuSelectAll",
    L"Zarn_URL",
};
// Texts the skins name in their "Text" records.
const std::vector<std::wstring> skin_texts { L"Close", L"OK", L"About_Formats", L"About_Maker" };

class Titles : public DirectoryVisitor {
public:
    int on_file(const std::wstring& path) override
    {
        titles.push_back(get_file_title(path));
        return 1;
    }
    int on_folder(const std::wstring&) override { return 1; }
    std::vector<std::wstring> titles;
};

std::vector<std::wstring> languages()
{
    Titles found;
    walk_directory(found, L"%app_path%", L"*.lng", L"*", false);
    return found.titles;
}

class LanguageFiles : public testing::Test {
protected:
    void SetUp() override
    {
        install_program_folder();
        ASSERT_TRUE(english.load(program_file(L"English.lng")));
        ASSERT_TRUE(portal.load(program_file(L"portal.txt")));
    }

    StringTable english;
    StringTable portal;
};

TEST_F(LanguageFiles, EnglishHoldsEveryTextThePlayerAndItsSkinsAsk)
{
    std::vector<std::wstring> wanted = keys_read;
    wanted.insert(wanted.end(), skin_texts.begin(), skin_texts.end());
    const std::wstring name = portal.get(L"Portal", L"");
    EXPECT_EQ(name, L"Zarn");
    for (const wchar_t* suffix : { L"_LOGO_S", L"_LOGO_M", L"_LOGO_URL" })
        wanted.push_back(name + suffix);
    for (const std::wstring& key : wanted) {
        auto entry = english.entries.find(key);
        ASSERT_NE(entry, english.entries.end()) << testing::PrintToString(key);
        EXPECT_FALSE(entry->second.empty()) << testing::PrintToString(key);
    }
}

TEST_F(LanguageFiles, EveryLanguageHoldsEveryKeyOfEnglishAndItsHelpPage)
{
    const std::vector<std::wstring> found = languages();
    EXPECT_GE(found.size(), 2u) << "a second language for the language menu";
    for (const std::wstring& title : found) {
        StringTable table;
        ASSERT_TRUE(table.load(program_file(title + L".lng")));
        for (const auto& [key, value] : english.entries) {
            auto entry = table.entries.find(key);
            ASSERT_NE(entry, table.entries.end()) << testing::PrintToString(title) << " lacks " << testing::PrintToString(key);
            EXPECT_FALSE(entry->second.empty()) << testing::PrintToString(title) << ": " << testing::PrintToString(key);
        }
        for (const auto& [key, value] : table.entries) {
            EXPECT_EQ(key.find(L'='), std::wstring::npos) << testing::PrintToString(title) << ": " << testing::PrintToString(key);
            EXPECT_TRUE(english.entries.count(key)) << testing::PrintToString(title) << " has a key English lacks: "
                                                    << testing::PrintToString(key);
        }
        // The menu's "Help" opens the page the language names, beside the program.
        EXPECT_TRUE(FileInfo(program_file(table.get(L"Help_link", L""))).exists()) << testing::PrintToString(title);
    }
}

TEST_F(LanguageFiles, TheSecondLanguageIsReadAsUtf16AndKeepsItsLetters)
{
    StringTable german;
    ASSERT_TRUE(german.load(program_file(L"Deutsch.lng")));
    EXPECT_EQ(german.get(L"Close", L""), L"Schlie\u00DFen");
    EXPECT_EQ(german.get(L"Menu_Play_folder", L""), L"Ordner abspielen") << "no line end kept in the value";
}

}
