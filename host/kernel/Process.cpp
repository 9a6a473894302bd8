#include <windows.h>

#include "host/kernel/TextConversion.h"

#include <unistd.h>

#include <cstdio>
#include <string>

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(LONG_PTR(-1));
}

DWORD GetCurrentProcessId()
{
    return DWORD(getpid());
}

// The device ends the process at once: no destructors, no handlers; only what the C library still
// holds for standard output and error is written first.
void ExitProcess(UINT uExitCode)
{
    std::fflush(nullptr);
    _exit(int(uExitCode));
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    if (hProcess != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ExitProcess(uExitCode);
}

void OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (!lpOutputString)
        return;
    std::string text = cehost::utf16_to_utf8_lossy(lpOutputString);
    std::fwrite(text.data(), 1, text.size(), stderr);
}
