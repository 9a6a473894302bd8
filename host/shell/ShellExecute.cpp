// Starting documents and the browser without any shell: the call is recorded and answered for a
// device file that exists and for the browser; with CEHOST_OPEN=xdg the host's opener is started
// with the host path or the web address as its one argument.
#include <windows.h>

#include <shellapi.h>

#include "host/kernel/CaseTable.h"
#include "host/kernel/DevicePaths.h"
#include "host/kernel/Settings.h"
#include "host/kernel/TextConversion.h"
#include "host/shell/ShellExecuteRecord.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace {

constexpr ULONG_PTR shell_started = 33;
constexpr ULONG_PTR shell_file_not_found = 2;

struct CallLog {
    std::mutex lock;
    std::vector<cehost::ShellExecuteCall> calls;
};

CallLog& call_log()
{
    static auto* log = new CallLog;
    return *log;
}

std::wstring text_of(LPCWSTR text)
{
    return text ? text : L"";
}

bool is_browser(std::wstring_view file)
{
    size_t separator = file.find_last_of(L"\\/");
    std::wstring_view name = separator == std::wstring_view::npos ? file : file.substr(separator + 1);
    return cehost::equal_folded(name, L"iexplore.exe");
}

// Only a scheme-qualified address goes to the opener, so that nothing can pass for one of its options.
bool is_web_address(std::wstring_view text)
{
    size_t colon = text.find(L':');
    if (colon == std::wstring_view::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        wchar_t c = text[i];
        bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        if (!letter && (i == 0 || !((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.')))
            return false;
    }
    return true;
}

// Starts the opener with one argument and reaps it in the background, without waiting for it.
bool start_opener(const std::string& argument)
{
    std::string program = "xdg-open";
    char* argv[] = { program.data(), const_cast<char*>(argument.c_str()), nullptr };
    // The program's threads block SIGINT and SIGTERM, which one of them takes as a close; the
    // opener is not ours and gets them as usual.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return false;
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

bool open_target(const cehost::ShellExecuteCall& call)
{
    bool browser = is_browser(call.file);
    if (browser && !call.parameters.empty() && !is_web_address(call.parameters))
        return false;
    cehost::HostPath mapped;
    if (!browser && (!cehost::map_device_path(call.file.c_str(), mapped) || !mapped.found))
        return false;
    if (cehost::host_setting("OPEN") != "xdg")
        return true;
    if (browser) {
        std::string address;
        return call.parameters.empty() || (cehost::utf16_to_utf8(call.parameters, address) && start_opener(address));
    }
    return start_opener(mapped.path);
}

}

namespace cehost {

std::vector<ShellExecuteCall> recorded_shell_executes()
{
    CallLog& log = call_log();
    std::lock_guard guard(log.lock);
    return log.calls;
}

}

// Any structure size and owner window are accepted; no process handle is given out, so none leaks.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo)
{
    if (!lpExecInfo || !lpExecInfo->lpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cehost::ShellExecuteCall call { text_of(lpExecInfo->lpVerb), text_of(lpExecInfo->lpFile),
                                    text_of(lpExecInfo->lpParameters), text_of(lpExecInfo->lpDirectory),
                                    lpExecInfo->nShow };
    call.succeeded = open_target(call);
    lpExecInfo->hProcess = nullptr;
    lpExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(call.succeeded ? shell_started : shell_file_not_found);
    {
        CallLog& log = call_log();
        std::lock_guard guard(log.lock);
        log.calls.push_back(call);
    }
    SetLastError(call.succeeded ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return call.succeeded;
}
