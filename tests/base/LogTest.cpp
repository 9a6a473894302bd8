/*
 * Checks the log and the fatal error report that uses it. get_log() looks at the registry switch
 * on each call and returns a stream that either writes a UTF-16LE file in \Temp or discards what
 * it gets. The tests flip the switch with set_logging() and compare the file byte for byte. Since
 * report_fatal() ends the process, its tests run in a child process and look at the exit code and
 * the error output.
 */
#include "LogFixture.h"

#include "base/FileInfo.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

const wchar_t zarn[] = L"Software\\Zarn";

class Log : public testing::Test {
protected:
    // The log does not create its folder, so without this a switched-on log would have no file to
    // write to.
    void SetUp() override { ASSERT_TRUE(CreateDirectoryW(L"\\Temp", nullptr)); }
};

TEST_F(Log, IsSilentWhileSwitchedOff)
{
    get_log() << L"nothing " << 1 << L"\n";
    EXPECT_FALSE(FileInfo(log_path()).exists());
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, zarn, 0, KEY_READ, &key), ERROR_SUCCESS) << "the read made the key";
    RegCloseKey(key);
}

TEST_F(Log, WritesUtf16WithAMarkOnceSwitchedOn)
{
    // This is discarded and not kept for later: the expected bytes below start with "x=".
    get_log() << L"before\n";
    ASSERT_TRUE(set_logging(1));
    // Narrow text is read as Windows-1252, so byte E9 becomes U+00E9 and byte 80 the euro sign
    // U+20AC. A double prints with six decimals and a bool as a word.
    get_log() << L"x=" << 0.5 << L" " << false << L" " << -7L << L" " << "Caf\xE9 \x80" << L"\n";
    get_log().flush();
    std::wstring text = std::wstring(L"x=0.500000 false -7 Caf") + wchar_t(0xE9) + L" " + wchar_t(0x20AC) + L"\n";
    Bytes expected = utf16le_bytes(text, true);
    EXPECT_EQ(log_bytes(), expected);
}

TEST_F(Log, SwitchingOffAndOnStartsAnEmptyFile)
{
    ASSERT_TRUE(set_logging(1));
    // The reference is kept across the switch on purpose: the old stream must remain a valid
    // object after the log has moved on to a new file.
    OutputStream& first = get_log();
    first << L"first run\n";
    ASSERT_TRUE(set_logging(0));
    get_log() << L"silent\n";
    ASSERT_TRUE(set_logging(1));
    get_log() << L"second\n";
    // A thread that still held the old stream writes into nothing.
    first << L"late\n";
    get_log().flush();
    EXPECT_EQ(log_bytes(), utf16le_bytes(L"second\n", true));
}

// Each thread writes lines made of its own letter, so a torn line would mix letters. A line is
// handed over in a single <<, and that is the unit the test covers.
TEST_F(Log, LinesOfThreadsAreNeverTorn)
{
    ASSERT_TRUE(set_logging(1));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::wstring line(40, wchar_t(L'a' + t));
            line += L"\n";
            for (int i = 0; i < 200; ++i)
                get_log() << line;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    get_log().flush();
    Bytes bytes = log_bytes();
    // The mark takes 2 bytes, and each of the 800 lines has 40 letters and a line feed, 41 units
    // or 82 bytes: 2 + 800 * 82 = 65602. This must hold before the loop indexes the bytes.
    ASSERT_EQ(bytes.size(), 2 + 4 * 200 * 41 * 2u);
    for (size_t line = 0; line < 800; ++line) {
        size_t start = 2 + line * 82;
        // The letters' low bytes lie at every second offset from the start, and the line feed
        // follows at 40 * 2 = 80.
        for (size_t i = 0; i < 40; ++i)
            ASSERT_EQ(bytes[start + i * 2], bytes[start]) << "line " << line;
        ASSERT_EQ(bytes[start + 80], '\n');
    }
}

TEST_F(Log, AppendingWritesNoSecondMark)
{
    {
        FileOutputStream stream(L"\\Temp\\a.txt", File::APPEND);
        stream << L"ab";
    }
    {
        FileOutputStream stream(L"\\Temp\\a.txt", File::APPEND);
        stream << L"cd";
    }
    // Only the first open found an empty file and wrote the mark; a second one would show up
    // between "ab" and "cd".
    EXPECT_EQ(read_device_file(L"\\Temp\\a.txt"), utf16le_bytes(L"abcd", true));
}

TEST_F(Log, UnsignedCountsPrintInFull)
{
    ASSERT_TRUE(set_logging(1));
    // Above the largest signed 32-bit number, so printing it as signed would give -294967296.
    DWORD tick = 4000000000u;
    size_t count = 3;
    get_log() << tick << L" " << count << L" " << 12u << L"\n";
    get_log().flush();
    EXPECT_EQ(log_bytes(), utf16le_bytes(L"4000000000 3 12\n", true));
}

TEST(FileOutputStream, AFileThatDoesNotOpenWritesNothing)
{
    FileOutputStream stream(L"\\NoSuchFolder\\x.txt", File::WRITE);
    stream << L"ignored";
    stream.flush();
    EXPECT_FALSE(FileInfo(L"\\NoSuchFolder\\x.txt").exists());
}

TEST_F(Log, ReportFatalLogsShowsAndFails)
{
    ASSERT_TRUE(set_logging(1));
    EXPECT_EXIT(report_fatal(L"get_app_path()", L"path is more then MAX_PATH long"), testing::ExitedWithCode(1),
                "get_app_path\\(\\): path is more then MAX_PATH long");
    // The child process wrote to the same device root, so the parent can read its log line here,
    // where the message comes before the place.
    EXPECT_EQ(log_bytes(),
              utf16le_bytes(L"Gluck: path is more then MAX_PATH long @ get_app_path()\n", true));
}

// Leaves a trace on the error output, the one channel through which the parent can see that the
// child called it. Null means there is no owner window.
HWND no_modal_form()
{
    std::fputs("owner asked\n", stderr);
    return nullptr;
}

// The provider is set inside the child, so the other tests do not see it. The pattern also
// requires the owner to be asked before the message appears, whatever is printed in between.
TEST_F(Log, ReportFatalAsksTheGuiForTheOwnerWindow)
{
    EXPECT_EXIT(
        {
            set_fatal_owner_provider(no_modal_form);
            report_fatal(L"Form::do_modal()", L"no form");
        },
        testing::ExitedWithCode(1), "owner asked\n(.|\n)*Form::do_modal\\(\\): no form");
}

// 1024 characters: the shortest path that no longer fits the buffer with its terminator.
std::wstring long_module_path()
{
    // 1 + 1011 + 12 = 1024, where 12 is the length of "\Meloran.exe".
    return L"\\" + std::wstring(1011, L'x') + L"\\Meloran.exe";
}

TEST(ReportFatal, EndsAProgramWhosePathIsTooLong)
{
    EXPECT_EXIT(
        {
            std::wstring wide = long_module_path();
            std::string path(wide.begin(), wide.end());
            setenv("CEHOST_MODULE", path.c_str(), 1);
            get_app_path();
        },
        testing::ExitedWithCode(1), "get_app_path\\(\\): path is more then MAX_PATH long");
}

TEST(ReportFatal, WorksDuringStaticStartUp)
{
    // The child starts the program afresh, so the path is found, too long, by the first static
    // initialiser; were it found anywhere later, the child would end with 0 here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::wstring wide = long_module_path();
    std::string path(wide.begin(), wide.end());
    // Set in the parent, because the fresh child inherits the environment and needs the path
    // before any statement of this test runs there.
    setenv("CEHOST_MODULE", path.c_str(), 1);
    EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(1), "get_app_path\\(\\): path is more then MAX_PATH long");
    unsetenv("CEHOST_MODULE");
}

}
