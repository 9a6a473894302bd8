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

// The process ends at once, as on the device: no destructors and no exit handlers run, so that
// workers still running cannot meet torn-down objects. What the C library holds for standard output
// is written first, as the device's runtime does for its own streams.
void ExitProcess(UINT uExitCode)
{
    std::fflush(nullptr);
    _exit(int(uExitCode));
}

// Termination writes nothing more at all.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    if (hProcess != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    _exit(int(uExitCode));
}

void OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (!lpOutputString)
        return;
    std::string text = cehost::utf16_to_utf8_lossy(lpOutputString);
    std::fwrite(text.data(), 1, text.size(), stderr);
}
