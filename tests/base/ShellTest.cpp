/*
 * Checks drive discovery and the opening of files and addresses by what a visitor receives, which
 * shell calls were recorded and the exact log text. The CEHOST_CARDS variable lists the root
 * folders that count as storage cards, and the tests create those folders as well. The fixture
 * turns logging on before each test and clears the variable afterwards, as the environment belongs
 * to the whole process and would carry cards into the next test.
 */
#include "LogFixture.h"

#include "base/Shell.h"

#include "host/testing/ShellCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Records what it is shown and can end the search early: a folder callback returns 1 to go on and
// 0 to stop.
class Drives : public DirectoryVisitor {
public:
    explicit Drives(int budget = 100)
        : budget(budget)
    {
    }
    int on_folder(const std::wstring& path) override
    {
        found.push_back(path);
        // The budget drops before it is compared, so it is the number of folders accepted: a
        // budget of 1 stops at the first folder, 2 at the second.
        return --budget > 0 ? 1 : 0;
    }
    int on_file(const std::wstring& path) override
    {
        files.push_back(path);
        return 1;
    }

    std::vector<std::wstring> found;
    std::vector<std::wstring> files;
    int budget;
};

class Shell : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // half-prepared device.
        ASSERT_TRUE(CreateDirectoryW(L"\\Temp", nullptr));
        ASSERT_TRUE(set_logging(1));
    }
    void TearDown() override { unsetenv("CEHOST_CARDS"); }
};

TEST_F(Shell, FindDrivesReportsStorageCards)
{
    setenv("CEHOST_CARDS", "Storage Card,SD Card", 1);
    ASSERT_TRUE(CreateDirectoryW(L"\\Storage Card", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"\\SD Card", nullptr));
    // Exists on the device but is not listed as a card, so it must not be reported.
    ASSERT_TRUE(CreateDirectoryW(L"\\Plain Folder", nullptr));
    Drives drives;
    EXPECT_TRUE(find_drives(drives));
    std::vector<std::wstring> found = drives.found;
    // Sorted because the order of discovery is not part of what is checked.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring> { L"\\SD Card", L"\\Storage Card" }));
    EXPECT_TRUE(drives.files.empty());
}

TEST_F(Shell, FindDrivesSkipsTheCardHoldingMyDocuments)
{
    // Here the card's own path equals the documents path, so the folder is skipped and the log
    // says so.
    setenv("CEHOST_CARDS", "My Documents", 1);
    ASSERT_TRUE(CreateDirectoryW(L"\\My Documents", nullptr));
    Drives drives;
    find_drives(drives);
    EXPECT_TRUE(drives.found.empty());
    EXPECT_EQ(log_text(), L"find_drives: mydoc={\\My Documents}\nskipping result={\\My Documents}\n");
}

TEST_F(Shell, FindDrivesKeepsACardWhoseNameOnlyBeginsLikeMyDocuments)
{
    // \My Doc is a leading part of \My Documents, so a comparison that stopped at the shorter
    // length would wrongly skip this card.
    setenv("CEHOST_CARDS", "My Doc", 1);
    ASSERT_TRUE(CreateDirectoryW(L"\\My Doc", nullptr));
    Drives drives;
    find_drives(drives);
    EXPECT_EQ(drives.found, (std::vector<std::wstring> { L"\\My Doc" }));
    EXPECT_EQ(log_text(), L"find_drives: mydoc={\\My Documents}\nreturning result={\\My Doc}\n");
}

TEST_F(Shell, FindDrivesStopsWhenTheVisitorSaysSo)
{
    setenv("CEHOST_CARDS", "Storage Card,SD Card", 1);
    ASSERT_TRUE(CreateDirectoryW(L"\\Storage Card", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"\\SD Card", nullptr));
    Drives drives(1);
    find_drives(drives);
    // Only the count is compared, as either card may come first.
    EXPECT_EQ(drives.found.size(), 1u);
}

TEST_F(Shell, FindDrivesWithoutCardsOnlyLogs)
{
    Drives drives;
    find_drives(drives);
    EXPECT_TRUE(drives.found.empty());
    EXPECT_EQ(log_text(), L"find_drives: mydoc={\\My Documents}\n");
}

// Slashes become backslashes in the file and in the parameters. The missing file fails, but its
// call is still made and logged, hence two records.
TEST_F(Shell, ExecuteFileOpensTheExpandedFile)
{
    ASSERT_TRUE(CreateDirectoryW(L"\\Help", nullptr));
    ASSERT_TRUE(write_device_file(L"\\Help\\index.htm", ascii_bytes("<html/>")));
    EXPECT_TRUE(execute_file(L"/Help/index.htm", L""));
    EXPECT_FALSE(execute_file(L"/Help/missing.htm", L"a/b"));
    std::vector<cehost::testing::ShellCall> calls = cehost::testing::shell_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, L"\\Help\\index.htm");
    EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
    EXPECT_EQ(calls[0].directory, L"");
    EXPECT_TRUE(calls[0].succeeded);
    EXPECT_EQ(calls[1].parameters, L"a\\b");
    EXPECT_EQ(log_text(), L"execute_file(\\Help\\index.htm, )\nexecute_file(\\Help\\missing.htm, a\\b)\n");
}

// Unlike execute_file, the address must keep its slashes, so it travels as the parameter of the
// browser and not as a file to open.
TEST_F(Shell, OpenUrlStartsTheBrowser)
{
    open_url(L"http://example.org/a?b=c");
    std::vector<cehost::testing::ShellCall> calls = cehost::testing::shell_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, L"iexplore.exe");
    EXPECT_EQ(calls[0].parameters, L"http://example.org/a?b=c") << "the address is passed as it is";
    EXPECT_EQ(calls[0].directory, L"");
    EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(log_bytes().empty()) << "nothing is logged";
}

}
