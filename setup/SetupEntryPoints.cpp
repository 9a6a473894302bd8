#include "setup/SetupEntryPoints.h"

#include "base/FileAssociation.h"

#include <string>

InstallInitResult Install_Init(HWND, BOOL, BOOL, LPCWSTR)
{
    return codeINSTALL_INIT_CONTINUE;
}

InstallExitResult Install_Exit(HWND, LPCWSTR, WORD, WORD, WORD, WORD, WORD)
{
    return codeINSTALL_EXIT_DONE;
}

UninstallInitResult Uninstall_Init(HWND, LPCWSTR)
{
    // The player's own menu looks for its folder in the command; here its name is enough.
    std::wstring command;
    if (query_file_association(L"mp3", command, nullptr, nullptr) && command.find(L"Meloran") != std::wstring::npos) {
        for (const wchar_t* ext : { L"mp3", L"wav", L"ogg", L"mpc" })
            restore_file_association(ext);
    }
    return codeUNINSTALL_INIT_CONTINUE;
}

UninstallExitResult Uninstall_Exit(HWND)
{
    return codeUNINSTALL_EXIT_DONE;
}

BOOL DllMain(HANDLE, DWORD, LPVOID)
{
    return TRUE;
}
