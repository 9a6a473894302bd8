// Special folders as device paths, and starting files and the browser without any shell.
#include "HostFiles.h"
#include "host/testing/ShellCalls.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(SpecialFolders, AreTheDevicesUsualFolders)
{
    struct Case {
        int csidl;
        const wchar_t* path;
    };
    const Case cases[] = {
        { CSIDL_PERSONAL, L"\\My Documents" },
        { CSIDL_WINDOWS, L"\\Windows" },
        { CSIDL_STARTUP, L"\\Windows\\StartUp" },
        { CSIDL_PROGRAMS, L"\\Windows\\Start Menu\\Programs" },
        { CSIDL_STARTMENU, L"\\Windows\\Start Menu" },
        { CSIDL_PROGRAM_FILES, L"\\Program Files" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.csidl);
        LPITEMIDLIST list = nullptr;
        // The returned list belongs to the caller and is freed with CoTaskMemFree once the path
        // has been taken from it.
        ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, c.csidl, &list), S_OK);
        wchar_t path[1024] {};
        EXPECT_TRUE(SHGetPathFromIDList(list, path));
        CoTaskMemFree(list);
        EXPECT_EQ(std::wstring(path), c.path);
        wchar_t again[MAX_PATH] {};
        // The direct call has to give the same path as the route through the item list; FALSE asks
        // for no folder to be created.
        EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, again, c.csidl, FALSE));
        EXPECT_EQ(std::wstring(again), c.path);
    }
    // Starts as a non-null value so that the check below can tell that the failing call cleared
    // it.
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x1234, &list), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
}

TEST(SpecialFolders, CreationOnRequest)
{
    wchar_t path[MAX_PATH] {};
    // Makes sure the folder is not there beforehand; otherwise the check after the call would
    // prove nothing.
    EXPECT_FALSE(host_exists("Windows"));
    // TRUE asks for creation, which has to include the missing parents Windows and Start Menu.
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(host_root() / "Windows/Start Menu/Programs"));
}

// Fills in the fields the tests share. The structure keeps the pointers it is given, so both
// strings must outlive the call that uses it.
SHELLEXECUTEINFO request(const wchar_t* file, const wchar_t* parameters)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = 60; // the device's size, which the host must not insist on
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = reinterpret_cast<HWND>(uintptr_t(0x1234));
    info.lpVerb = L"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = 1;
    return info;
}

TEST(ShellExecute, RecordsAndAnswersByDefault)
{
    // With the variable unset, the answer depends on the request alone: whether the file exists,
    // or whether the browser was given a web address.
    unsetenv("CEHOST_OPEN");
    make_host_file("My Documents/Help.htm", "<html>");
    struct Case {
        const wchar_t* file;
        const wchar_t* parameters;
        bool succeeds;
    };
    // A document succeeds if it exists, whatever the case of its path. The browser is recognised
    // with or without its folder and in any case, though no such file was made here. It needs an
    // http or https address, so "-option" fails.
    const Case cases[] = {
        { L"\\my documents\\help.HTM", L"", true },
        { L"\\My Documents\\missing.htm", L"", false },
        { L"iexplore.exe", L"http://example.org/a b", true },
        { L"\\Windows\\IEXPLORE.EXE", L"https://example.org", true },
        { L"iexplore.exe", L"-option", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.parameters);
        SHELLEXECUTEINFO info = request(c.file, c.parameters);
        EXPECT_EQ(ShellExecuteEx(&info), BOOL(c.succeeds));
        // No process handle comes back, even though the request's mask asks for one.
        EXPECT_EQ(info.hProcess, nullptr);
        // By the platform's convention, values above 32 in hInstApp mean success.
        EXPECT_EQ(ULONG_PTR(info.hInstApp) > 32, c.succeeds);
    }
    auto calls = cehost::testing::shell_calls();
    // Failed starts are recorded as well. The loop below pairs calls with cases by index, so a
    // different count has to stop the test here.
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].file, cases[i].file);
        EXPECT_EQ(calls[i].parameters, cases[i].parameters);
        EXPECT_EQ(calls[i].verb, L"open");
        EXPECT_EQ(calls[i].show, 1);
        EXPECT_EQ(calls[i].succeeded, cases[i].succeeds);
    }
}

// A stand-in opener on the path writes the arguments of each start on lines of a file of its own,
// renamed into place once complete: the two starts run side by side and may finish in either order.
TEST(ShellExecute, TheHostOpenerGetsOneArgumentAndNoShell)
{
    // Placed beside the device root, not inside it, and named after it.
    std::filesystem::path bin = host_root().parent_path() / (host_root().filename().string() + "-bin");
    std::filesystem::path calls = bin / "calls";
    std::filesystem::create_directories(calls);
    {
        // The enclosing block closes the stream, so the script is complete on disk before it is
        // made executable and run.
        std::ofstream script(bin / "xdg-open");
        // $$ is the shell's process number, which gives each start an output file of its own.
        script << "#!/bin/sh\nout='" << calls.string() << "/'$$\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
               << "mv \"$out.part\" \"$out.txt\"\n";
    }
    chmod((bin / "xdg-open").c_str(), 0755);
    std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Put in front of the old path so that this xdg-open is found before an installed one. The old
    // value is restored at the end.
    setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
    setenv("CEHOST_OPEN", "xdg", 1);
    // The blank, the semicolon, the $( ) and both kinds of quote would split the name or run touch
    // if a shell ever read it.
    const char* tricky = "My Documents/a b;$(touch pwned)'\".txt";
    make_host_file(tricky, "x");

    // Asked for in another case; the argument compared below has the spelling of the file on the
    // host.
    SHELLEXECUTEINFO info = request(L"\\my documents\\A B;$(touch pwned)'\".TXT", L"");
    EXPECT_TRUE(ShellExecuteEx(&info));
    info = request(L"iexplore.exe", L"http://example.org/?q=a b&c");
    EXPECT_TRUE(ShellExecuteEx(&info));
    // Counts just the renamed .txt files, so output still being written as .part is ignored.
    auto finished = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(calls))
            if (entry.path().extension() == ".txt")
                found.push_back(entry.path());
        return found;
    };
    // Polls for up to about ten seconds, 1000 rounds of 10 ms, and ends as soon as both files are
    // there.
    for (int i = 0; i < 1000 && finished().size() < 2; ++i)
        Sleep(10);
    // Makes the comparison independent of which start finished first, while still keeping
    // duplicates.
    std::multiset<std::string> arguments;
    for (const auto& file : finished()) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        EXPECT_EQ(lines.size(), 1u) << "one argument each";
        arguments.insert(lines.begin(), lines.end());
    }
    EXPECT_EQ(arguments, (std::multiset<std::string> { (host_root() / tricky).string(), "http://example.org/?q=a b&c" }));
    // Had the $( ) been run, touch would have left this file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(bin / "pwned"));
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("CEHOST_OPEN");
    std::filesystem::remove_all(bin);
}

}
