#pragma once
// The message box as an owned "#32770" window with its own modal loop.
#include <windows.h>

#include <string>

namespace cehost::user {

// Shows the box as a window when a display or a test is there to answer it; false otherwise.
bool run_message_box_window(HWND owner, const std::wstring& caption, const std::wstring& text, UINT type,
                            int& answer);

}
