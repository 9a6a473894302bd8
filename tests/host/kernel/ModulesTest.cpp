// Built-in modules by file name, and the program's own module path.
#include "host/kernel/BuiltinModules.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// An entry whose fixed result, 0x10, shows below that the looked-up pointer really reaches this
// function.
DWORD connection_status()
{
    return 0x10;
}

TEST(Modules, BuiltinModulesLoadByFileNameInAnyCase)
{
    cehost::register_builtin_module(L"cellcore.dll", { { L"ConnMgrConnectionStatus", connection_status } });
    EXPECT_EQ(GetModuleHandleW(L"cellcore.dll"), nullptr) << "not loaded yet";
    // The folder is dropped and case ignored when matching the registered name. The next load
    // omits the extension as well and must give the same module.
    HMODULE module = LoadLibraryW(L"\\Windows\\CellCore.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LoadLibraryW(L"CELLCORE"), module);
    EXPECT_EQ(GetModuleHandleW(L"cellcore.dll"), module);
    auto proc = reinterpret_cast<DWORD (*)()>(GetProcAddressW(module, L"ConnMgrConnectionStatus"));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc(), 0x10u);
    EXPECT_EQ(GetProcAddressW(module, L"connmgrconnectionstatus"), nullptr) << "entry names are exact";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    wchar_t path[64];
    // The length leaves out the terminator: 9 characters for "\Windows\" and 12 for "cellcore.dll"
    // make 21. The name has the registered spelling, not the one used to load it.
    EXPECT_EQ(GetModuleFileNameW(module, path, 64), 21u);
    EXPECT_EQ(std::wstring(path), L"\\Windows\\cellcore.dll");
    // Two loads succeeded above, so two frees succeed and the third finds nothing loaded.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(L"cellcore.dll"), nullptr);
}

TEST(Modules, NoOtherNameLoads)
{
    // The first two are names the host's own loader could resolve, and the last adds a suffix to a
    // registered name.
    for (const wchar_t* name : { L"libc.so.6", L"/lib/x86_64-linux-gnu/libm.so.6", L"evil.dll", L"cellcore.dll.so" }) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_EQ(LoadLibraryW(name), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
        EXPECT_EQ(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    }
}

TEST(Modules, TheProgramPathIsADevicePath)
{
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    wchar_t path[1024];
    unsetenv("CEHOST_MODULE");
    DWORD length = GetModuleFileNameW(program, path, 1024);
    EXPECT_EQ(std::wstring(path, length), L"\\Program Files\\Meloran\\Meloran.exe");
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 1024), length);
    EXPECT_EQ(LoadLibraryW(L"meloran.EXE"), program);

    setenv("CEHOST_MODULE", "/Storage Card/Apps/Player.exe", 1);
    // The variable is written with forward slashes, and the answer has backslashes.
    length = GetModuleFileNameW(nullptr, path, 1024);
    EXPECT_EQ(std::wstring(path, length), L"\\Storage Card\\Apps\\Player.exe");
    // A path that does not fit answers the buffer size, so that a ">= size" test catches it.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 10), 10u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // Ten units hold nine characters and the terminator, which cuts the path just after the blank.
    EXPECT_EQ(std::wstring(path), L"\\Storage ");
    // 1 + 1100 + 4 characters make 1105, more than the 1024 units of the buffer.
    std::string long_path = "\\" + std::string(1100, 'x') + ".exe";
    setenv("CEHOST_MODULE", long_path.c_str(), 1);
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 1024), 1024u);
    EXPECT_EQ(path[1023], 0);
    unsetenv("CEHOST_MODULE");
}

}
