// The shell's modules load by name, so that a program can keep them loaded for its whole run.
#include <aygshell.h>
#include <gtest/gtest.h>

namespace {

TEST(ShellModules, AygshellAndTapresLoadByName)
{
    HMODULE shell = LoadLibraryW(L"aygshell.dll");
    ASSERT_NE(shell, nullptr);
    auto proc = GetProcAddressW(shell, L"SHFullScreen");
    EXPECT_EQ(reinterpret_cast<void*>(proc), reinterpret_cast<void*>(&SHFullScreen));
    FreeLibrary(shell);
    HMODULE resources = LoadLibraryExW(L"tapres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(resources, nullptr);
    FreeLibrary(resources);
}

}
