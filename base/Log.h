#pragma once
#include "base/OutputStream.h"

#include <windows.h>

#include <string>

// The current log stream: the log file while the DWORD "Log" under
// "HKEY_CURRENT_USER\Software\Zarn" is not 0, else a silent stream. Safe from any thread.
OutputStream& get_log();

// Logs "Gluck: " text " @ " place, shows text in a message box captioned place, and ends the
// process with a non-zero exit code.
[[noreturn]] void report_fatal(const std::wstring& place, const std::wstring& text);

// The window that owns the fatal message box: the GUI gives its innermost modal form's window.
// Without a provider, or when it returns null, the box has no owner.
using FatalOwnerProvider = HWND (*)();
void set_fatal_owner_provider(FatalOwnerProvider provider);
