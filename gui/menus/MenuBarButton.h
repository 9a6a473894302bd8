#pragma once

#include <windows.h>

#include <string>

// Gives the button of a shell menu bar that answers `command` its state and text (an empty text
// blanks it); both menu bars set their soft keys so.
void set_menu_bar_button(HWND bar, int command, BYTE state, const std::wstring& text);
