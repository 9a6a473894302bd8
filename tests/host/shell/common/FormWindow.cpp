/*
 * Creates a visible popup window whose procedure appends each message it receives to a list and
 * then hands it to default processing. The constructor drains the thread's queue and empties the
 * list, so a test sees what happens after creation. The list is static: windows alive at the same
 * time share it, and a new one clears it for the others.
 */
#include "FormWindow.h"

namespace shell_test {

namespace {

LRESULT CALLBACK record(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    FormWindow::seen().push_back(Seen { message, wparam, lparam });
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}

std::vector<Seen>& FormWindow::seen()
{
    static std::vector<Seen> all;
    return all;
}

FormWindow::FormWindow()
{
    WNDCLASSW wc {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = record;
    wc.lpszClassName = L"ShellTestForm";
    // Registering the name again for a later form fails, and the class already registered serves.
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, L"ShellTestForm", L"Form", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                           nullptr, nullptr, nullptr, nullptr);
    pump();
    seen().clear();
}

FormWindow::~FormWindow()
{
    DestroyWindow(hwnd);
}

std::vector<Seen> FormWindow::of(UINT message) const
{
    std::vector<Seen> out;
    for (auto& s : seen())
        if (s.message == message)
            out.push_back(s);
    return out;
}

std::vector<WORD> FormWindow::commands() const
{
    std::vector<WORD> out;
    for (auto& s : of(WM_COMMAND))
        out.push_back(LOWORD(s.wparam));
    return out;
}

// The null window handle takes messages for any window of this thread, and the loop ends once the
// queue is empty.
void FormWindow::pump() const
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}
