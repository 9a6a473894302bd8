/*
 * Sets up the process-wide state and lets a second start pass its command line to the first. The
 * constructor starts COM and the scheduler; show_running_instance then takes a named mutex and
 * walks the top-level windows through EnumProc, which offers the command line by way of hand_over.
 * It has to run before any form window is created, because it sets the class name they share. The
 * mutex stays held until release_mutex, which the destructor also calls.
 */
#include "gui/runtime/Application.h"

#include "base/Log.h"
#include "gui/runtime/CActiveScheduler.h"
#include "gui/runtime/DeviceFacts.h"

#include <objbase.h>

#include <algorithm>

namespace {

Application* live_application = nullptr;

// The search reads class names into a buffer of 39 characters with the terminator.
constexpr int class_name_buffer = 39;
constexpr int title_buffer = 260;

}

Application::Application(HINSTANCE instance_handle)
    : com_started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
    , instance_handle(instance_handle)
{
    if (live_application)
        report_fatal(L"Application::Application", L"instance != 0");
    live_application = this;
    aygshell_library();
    // class_name is still the bare prefix here, so the scheduler's window class does not contain
    // the program name.
    scheduler = std::make_unique<CActiveScheduler>(instance_handle, class_name);
}

Application::~Application()
{
    scheduler.reset();
    release_mutex();
    live_application = nullptr;
    // Balances the constructor's CoInitializeEx, and therefore runs only if that succeeded.
    if (com_started)
        CoUninitialize();
}

Application* Application::instance()
{
    return live_application;
}

bool Application::show_running_instance(const std::wstring& command_line, const std::wstring& program_name)
{
    get_log() << L"Application::show_running_instance_open_bracket cmd_line=" << command_line << L"\n";
    this->program_name = program_name;
    class_name = L"TavioClass_" + program_name;
    // The prefix has 11 characters, so 27 remain for the name. A longer class name would be cut
    // when EnumProc reads it and would never compare equal.
    if (class_name.size() > class_name_buffer - 1)
        report_fatal(L"Application::Application", L"Application name is too long. Sorry.");
    // Created without ownership, so the wait below is what acquires it, whether this start made
    // the mutex or opened an existing one.
    mutex = CreateMutexW(nullptr, FALSE, class_name.c_str());
    if (!mutex) {
        get_log() << L"Application::show_running_instance_open_bracket mutex==0\n";
        return false;
    }
    // Held until release_mutex: a later start waits here until this one has built its main window
    // or has ended.
    WaitForSingleObject(mutex, INFINITE);
    // The callback reads command_line and writes found, so both are set before the enumeration.
    this->command_line = command_line;
    found = false;
    get_log() << L"Hren 1\n";
    EnumWindows(EnumProc, reinterpret_cast<LPARAM>(this));
    get_log() << L"Hren 2 found=" << (found ? L"true" : L"false") << L"\n";
    return found;
}

void Application::release_mutex()
{
    if (!mutex)
        return;
    // A mutex can be released only by the thread that waited for it.
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    mutex = nullptr;
}

BOOL CALLBACK Application::EnumProc(HWND hwnd, LPARAM application)
{
    auto& self = *reinterpret_cast<Application*>(application);
    WCHAR name[class_name_buffer] {};
    const int length = GetClassNameW(hwnd, name, class_name_buffer);
    const std::wstring window_class(name, static_cast<size_t>(std::max(length, 0)));
    // Windows with a parent or owner are passed over.
    if (GetParent(hwnd))
        return TRUE;
    if (window_class == self.class_name) {
        get_log() << L"Application::EnumProc window found hwnd=" << static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd))
                  << L" 1\n";
        // A refusal does not end the search: another window may still take the text.
        if (!self.hand_over(hwnd))
            return TRUE;
        get_log() << L"Application::EnumProc window found 2\n";
        self.found = true;
        return FALSE;
    }
    if (window_class == L"#32770") {
        WCHAR title[title_buffer] {};
        const int title_length = GetWindowTextW(hwnd, title, title_buffer);
        if (std::wstring(title, static_cast<size_t>(std::max(title_length, 0))) == self.program_name) {
            get_log() << L"Application::EnumProc window found 2\n";
            self.found = true;
            SetForegroundWindow(hwnd);
            return FALSE;
        }
    }
    return TRUE;
}

bool Application::hand_over(HWND hwnd)
{
    // Both branches yield a temporary string, which the reference keeps alive until the send has
    // returned.
    const std::wstring& text = command_line.empty() ? std::wstring(L"%CommandLineEmpty%") : command_line;
    COPYDATASTRUCT data {};
    data.dwData = 0;
    // A size in bytes without the terminator: three characters of two bytes give 6, so the
    // receiver must go by the length.
    data.cbData = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    data.lpData = const_cast<wchar_t*>(text.data());
    // Only a window that answers TRUE took the text; one that is closing, busy past the sender's
    // patience, or not ours at all leaves this start to run as the first.
    return SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) == TRUE;
}
