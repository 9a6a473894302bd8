/*
 * Checks the path functions, which work on text, and the start-up values that describe the program
 * file. Expansion replaces a macro at the start of a path and turns slashes into backslashes. The
 * splitting functions accept either separator, and the comparisons build on a normal form that is
 * expanded, lower case and without a trailing separator. Expected values come from app_path() or
 * get_special_folder() where they depend on the machine, and from tables of cases elsewhere.
 */
#include "base/Paths.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <string>

namespace {

TEST(StartupValues, DescribeTheProgramFile)
{
    ASSERT_FALSE(app_full_name().empty());
    EXPECT_EQ(app_full_name()[0], L'\\') << "a device path";
    // The folder carries no trailing separator, so callers have to add one themselves.
    EXPECT_EQ(app_path() + L"\\" + app_name(), app_full_name());
    EXPECT_EQ(get_app_path(), app_full_name());
}

TEST(StartupValues, AProgramPathJustUnderTheLimitIsKept)
{
    // 1023 characters fit the 1024-character buffer with its terminator; one more ends the
    // program (see the fatal report's tests).
    std::string path = "\\" + std::string(1010, 'x') + "\\Meloran.exe";
    // Checked before the variable is set, so that a failure here cannot leave a false program path
    // behind for later tests.
    ASSERT_EQ(path.size(), 1023u);
    setenv("CEHOST_MODULE", path.c_str(), 1);
    std::wstring found = get_app_path();
    // Cleared before the comparison, because get_app_path() looks the path up again on each call.
    unsetenv("CEHOST_MODULE");
    EXPECT_EQ(found, std::wstring(path.begin(), path.end()));
}

// The macro's value has no trailing separator; the slash that follows the macro supplies it. A
// path without a macro still has its slashes turned.
TEST(ExpandPath, ReplacesALeadingMacroAndTurnsSlashes)
{
    EXPECT_EQ(expand_path(L"%app_path%/skins/default/default.skin"), app_path() + L"\\skins\\default\\default.skin");
    EXPECT_EQ(expand_path(L"%app_full_name%"), app_full_name());
    EXPECT_EQ(expand_path(L"%app_name%.txt"), app_name() + L".txt");
    EXPECT_EQ(expand_path(L"%my_documents%/x"), get_special_folder(CSIDL_PERSONAL) + L"\\x");
    EXPECT_EQ(expand_path(L"%program_files%"), get_special_folder(CSIDL_PROGRAM_FILES));
    EXPECT_EQ(expand_path(L"/Temp/a"), L"\\Temp\\a");
}

// A macro counts only in its exact lower-case spelling and at the very start. Otherwise its text
// stays, but slashes are turned all the same. "%app_pat" is shorter than the macro it resembles
// and must not match it.
TEST(ExpandPath, LeavesOtherMacroTextInPlace)
{
    EXPECT_EQ(expand_path(L"%APP_PATH%/x"), L"%APP_PATH%\\x");
    EXPECT_EQ(expand_path(L"/a/%app_path%"), L"\\a\\%app_path%");
    EXPECT_EQ(expand_path(L"%unknown%/x"), L"%unknown%\\x");
    EXPECT_EQ(expand_path(L"%app_pat"), L"%app_pat");
}

TEST(SpecialFolders, AreAbsoluteDevicePaths)
{
    for (int csidl : { CSIDL_PERSONAL, CSIDL_WINDOWS, CSIDL_STARTUP, CSIDL_PROGRAMS, CSIDL_STARTMENU,
                       CSIDL_PROGRAM_FILES }) {
        std::wstring folder = get_special_folder(csidl);
        ASSERT_FALSE(folder.empty()) << csidl;
        EXPECT_EQ(folder[0], L'\\') << csidl;
    }
}

// An unknown number gives an empty string, so callers have to check for one before they append a
// name; otherwise they would get a path from the root.
TEST(SpecialFolders, AnUnknownFolderIsEmpty)
{
    EXPECT_EQ(get_special_folder(CSIDL_PERSONAL + 1000), L"");
}

// The table is searched from the top and ends with an entry whose macro is null. Each entry also
// stores its length, which has to be kept in step with the text by hand.
TEST(PathMacroTable, ListsTheMacrosInTestOrder)
{
    const wchar_t* expected[] = { L"%app_full_name%", L"%app_path%", L"%app_name%", L"%my_documents%", L"%windows%",
                                  L"%startup%", L"%programs%", L"%start_menu%", L"%program_files%" };
    int i = 0;
    for (const PathMacro* macro = PathMacros; macro->macro; ++macro, ++i) {
        // Stops before expected[] is read past its nine entries; the check after the loop catches
        // a table that is too short.
        ASSERT_LT(i, 9);
        EXPECT_STREQ(macro->macro, expected[i]);
        EXPECT_EQ(size_t(macro->length), std::wcslen(expected[i]));
    }
    EXPECT_EQ(i, 9);
}

// One path and what each function should make of it. The dot is an index, or -1 without an
// extension. The extension excludes its dot, and the directory keeps its trailing separator.
struct PartsCase {
    const wchar_t* path;
    int dot;
    const wchar_t* extension;
    const wchar_t* without_extension;
    const wchar_t* directory;
    const wchar_t* file_name;
    const wchar_t* title;
};

// Whichever separator comes last divides folder from name, so "a/b\c.mp3" and "a\b/c.mp3" both
// have their dot at index 5. In "\dir.d\file" the dot belongs to a folder and does not count. With
// "name.tar.gz" only the last dot, at 8, splits off an extension, so the title is "name.tar".
TEST(PathParts, SplitAtTheLaterSeparator)
{
    const PartsCase cases[] = {
        { L"a/b\\c.mp3", 5, L"mp3", L"a/b\\c", L"a/b\\", L"c.mp3", L"c" },
        { L"a\\b/c.mp3", 5, L"mp3", L"a\\b/c", L"a\\b/", L"c.mp3", L"c" },
        { L"\\dir.d\\file", -1, L"", L"\\dir.d\\file", L"\\dir.d\\", L"file", L"file" },
        { L"name.tar.gz", 8, L"gz", L"name.tar", L"", L"name.tar.gz", L"name.tar" },
        { L"plain", -1, L"", L"plain", L"", L"plain", L"plain" },
        { L"\\folder\\", -1, L"", L"\\folder\\", L"\\folder\\", L"", L"" },
        { L"", -1, L"", L"", L"", L"", L"" },
    };
    for (const PartsCase& c : cases) {
        // Names the path in each failure message, as the six checks below share their lines among
        // all the cases.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(find_extension_dot(c.path), c.dot);
        EXPECT_EQ(get_extension(c.path), c.extension);
        EXPECT_EQ(remove_extension(c.path), c.without_extension);
        EXPECT_EQ(get_directory(c.path), c.directory);
        EXPECT_EQ(get_file_name(c.path), c.file_name);
        EXPECT_EQ(get_file_title(c.path), c.title);
    }
}

TEST(PathParts, StripJoinAndParent)
{
    // Only one separator is removed, so a doubled one leaves the other in place.
    EXPECT_EQ(strip_trailing_slash(L"\\a\\\\"), L"\\a\\");
    EXPECT_EQ(strip_trailing_slash(L"\\a/"), L"\\a");
    EXPECT_EQ(strip_trailing_slash(L""), L"");
    EXPECT_EQ(strip_trailing_slash(L"\\a"), L"\\a");
    EXPECT_EQ(join_path(L"\\folder/", L"name"), L"\\folder\\name");
    EXPECT_EQ(join_path(L"\\folder", L"name"), L"\\folder\\name");
    // An empty folder adds no separator; a leading one would turn the relative name into a path
    // from the root.
    EXPECT_EQ(join_path(L"", L"name"), L"name");
    // The trailing separator goes first, then the last component: "\a\b\" becomes "\a\b" and then
    // "\a\". Without the first step the result would be the folder itself. The root ends as an
    // empty string, which tells a caller climbing upwards to stop.
    EXPECT_EQ(parent_directory(L"\\a\\b\\"), L"\\a\\");
    EXPECT_EQ(parent_directory(L"\\a"), L"\\");
    EXPECT_EQ(parent_directory(L"\\"), L"");
}

// Both sides are brought to the same form before they are compared, so a macro on one side matches
// the written-out folder on the other.
TEST(PathComparison, IgnoresCaseSeparatorsAndMacros)
{
    EXPECT_TRUE(is_same_path(L"%app_path%/Skins/", app_path() + L"\\skins"));
    EXPECT_TRUE(is_same_path(L"%app_path%/Skins/", to_upper(app_path()) + L"\\SKINS"));
    EXPECT_TRUE(is_same_path(L"\\A\\B", L"/a/b/"));
    EXPECT_FALSE(is_same_path(L"\\a\\b", L"\\a\\b\\c"));
    EXPECT_EQ(normalize_path(L"/Temp/Log/"), L"\\temp\\log");
}

struct PrefixCase {
    const wchar_t* prefix;
    const wchar_t* path;
    bool expected;
};

// A match has to end at a separator or at the end of the path, so "\Storage Card" is no prefix of
// "\Storage Card2\x". A path is a prefix of itself, an empty prefix fits any path, and a prefix
// longer than the path never fits.
TEST(PathPrefix, MatchesWholeComponentsOnly)
{
    const PrefixCase cases[] = {
        { L"\\Storage Card", L"\\Storage Card\\My Documents", true },
        { L"\\Storage Card", L"\\storage card", true },
        { L"\\Storage Card\\", L"\\Storage Card\\x", true },
        { L"\\Storage Card", L"\\Storage Card2\\x", false },
        { L"\\Music", L"\\Music2\\x.mp3", false },
        { L"\\Music", L"/music/x.mp3", true },
        { L"\\", L"\\anything", true },
        { L"", L"\\anything", true },
        { L"\\Longer\\Path", L"\\Longer", false },
        { L"%my_documents%", L"%my_documents%\\x", true },
    };
    for (const PrefixCase& c : cases)
        EXPECT_EQ(is_path_prefix(c.prefix, c.path), c.expected)
            << testing::PrintToString(std::wstring(c.prefix)) << " in " << testing::PrintToString(std::wstring(c.path));
}

TEST(PathPrefix, ComparesRawLengthsBeforeExpansion)
{
    // "%my_documents%" is tested against the first 14 characters of the other path: the device's
    // "\My Documents" plus a separator is exactly that long, anything longer is not.
    ASSERT_EQ(get_special_folder(CSIDL_PERSONAL), L"\\My Documents");
    EXPECT_TRUE(is_path_prefix(L"%my_documents%", L"\\My Documents\\Music"));
    EXPECT_TRUE(is_path_prefix(L"%my_documents%", L"\\my documents\\x"));
    // The first 14 characters are "\My Documents2", where the digit stands in the place of the
    // separator, so this is another folder.
    EXPECT_FALSE(is_path_prefix(L"%my_documents%", L"\\My Documents2\\Music"));
    // Here the cut falls after "\My Docs\Music", which is also 14 characters but does not name the
    // expanded folder.
    EXPECT_FALSE(is_path_prefix(L"%my_documents%", L"\\My Docs\\Music\\x"));
}

}
