#pragma once
// The whole player run from its WinMain on the program folder the build makes, with steps that a
// person takes while its main form runs.
#include "player/FormMain.h"

#include <functional>
#include <string>
#include <vector>

class ControlFrame;

#include <windows.h>

// The program's own, linked into the test.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

// The build's program folder, copied to where the device keeps the program.
void install_program_folder();

// Runs WinMain with the command line; each step runs when the player waits for input. Returns
// WinMain's result.
int run_player(const std::wstring& command_line, std::vector<std::function<void()>> steps);

// The running player's main form and one of its frames by skin id.
FormMain& main_form();
ControlFrame& main_frame(const std::wstring& id);

// Chooses the item of that text (at any depth) in the main form's "Menu", opened as the device
// opens it: by the right soft key, or by its menu-bar button where there are no soft keys.
void choose_from_menu(const std::wstring& text);
// The "Menu" popup as it was last shown: item texts at every level, "-" for separators, "[x] "
// before checked items, two blanks of indent per level.
std::vector<std::wstring> last_menu_shown();

// Takes the player's messages, those sent from other processes included, until the condition
// holds; false when it did not within 20 s.
bool run_until(const std::function<bool()>& condition);

// Chooses "Exit" from the menu.
void exit_player();

// The DWORD "Log" under the program's registry key and the folder of the log file, so the log is
// written.
void enable_log();
std::string read_log();
