/*
 * Records the messages that reach the tests' windows, in order, in one list shared by the whole
 * process. The window procedure stores each message before a test's answer or DefWindowProcW
 * handles it. Tests usually create a window, pump, clear the list, act, pump again and then read
 * it.
 */
#include "Recorder.h"

#include <algorithm>
#include <cstdlib>

namespace user_test {

namespace {

Answer& answer()
{
    static Answer a;
    return a;
}

LRESULT CALLBACK record(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    seen().push_back(Seen { hwnd, message, wparam, lparam });
    LRESULT result = 0;
    // The answer returns true when it has handled the message and set the result; otherwise the
    // default handling follows.
    if (answer() && answer()(hwnd, message, wparam, lparam, result))
        return result;
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}

std::vector<Seen>& seen()
{
    static std::vector<Seen> all;
    return all;
}

std::vector<Seen> seen_of(UINT message)
{
    std::vector<Seen> out;
    for (auto& s : seen())
        if (s.message == message)
            out.push_back(s);
    return out;
}

std::vector<UINT> sequence(std::initializer_list<UINT> interesting)
{
    std::vector<UINT> out;
    for (auto& s : seen())
        if (std::find(interesting.begin(), interesting.end(), s.message) != interesting.end())
            out.push_back(s.message);
    return out;
}

void set_answer(Answer a)
{
    answer() = std::move(a);
}

// Runs for every window made; registering an existing class merely fails, so the result is
// ignored.
void register_classes()
{
    WNDCLASSW wc {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = record;
    wc.lpszClassName = L"Recorder";
    RegisterClassW(&wc);
    wc.style = 0;
    wc.lpszClassName = L"PlainRecorder";
    RegisterClassW(&wc);
}

HWND make_window(DWORD style, HWND parent, RECT rect, const wchar_t* class_name, const wchar_t* title)
{
    register_classes();
    return CreateWindowExW(0, class_name, title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
}

void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}

namespace {

// No display for these tests, whatever the machine has: nothing may wait for a person.
const bool headless = [] {
    // Set during static initialisation, before main runs any test.
    setenv("CEHOST_DISPLAY", "headless", 1);
    return true;
}();

}
