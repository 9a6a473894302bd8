#include "base/Log.h"

#include "base/CriticalSection.h"
#include "base/LogFileStream.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "base/StartupValues.h"

#include <atomic>
#include <vector>

namespace {

// Built on first use and never destroyed: any static initialiser may log or report, and worker
// threads may still log while the process ends.
struct LogState {
    CriticalSection lock;
    OutputStream* current { nullptr };
    LogFileStream* current_file { nullptr };
    bool flag { false };
    NullOutputStream silent;
    // Replaced file streams stay allocated, closed, for threads that still hold them.
    std::vector<LogFileStream*> retired;
};

LogState& log_state()
{
    static LogState* state = new LogState;
    return *state;
}

std::atomic<FatalOwnerProvider> fatal_owner_provider { nullptr };

bool logging_switched_on()
{
    DWORD value = 0;
    registry_read_dword(L"HKEY_CURRENT_USER\\Software\\Zarn", L"Log", value);
    return value != 0;
}

}

OutputStream& get_log()
{
    bool flag = logging_switched_on();
    LogState& state = log_state();
    ScopedLock hold(state.lock);
    if (state.current && flag == state.flag)
        return *state.current;
    if (state.current_file) {
        // The old file must be closed before the new stream truncates it.
        state.current_file->close();
        state.retired.push_back(state.current_file);
        state.current_file = nullptr;
    }
    state.flag = flag;
    // A fatal report while the program's own path is being found cannot name the log file.
    if (flag && app_values_available()) {
        state.current_file = new LogFileStream(L"/Temp/" + expand_path(L"%app_name%.txt"));
        state.current = state.current_file;
    } else {
        state.current = &state.silent;
        if (flag)
            state.flag = false;
    }
    return *state.current;
}

void set_fatal_owner_provider(FatalOwnerProvider provider)
{
    fatal_owner_provider.store(provider);
}

void report_fatal(const std::wstring& place, const std::wstring& text)
{
    get_log() << L"Gluck: " << text << L" @ " << place << L"\n";
    get_log().flush();
    FatalOwnerProvider provider = fatal_owner_provider.load();
    HWND owner = provider ? provider() : nullptr;
    MessageBoxW(owner, text.c_str(), place.c_str(), MB_OK);
    // A fatal end is a failure to whoever started the program.
    TerminateProcess(GetCurrentProcess(), 1);
    ExitProcess(1);
}
