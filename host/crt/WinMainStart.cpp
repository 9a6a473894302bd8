// The device's C runtime starts a GUI program at WinMain with the command line after the program's
// name; the host's main does the same, joining the arguments with blanks. An argument that is not
// UTF-8 is left out rather than guessed at.
#include <windows.h>

#include "host/kernel/TextConversion.h"
#include "host/user/ProgramClose.h"

#include <string>

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

int main(int argc, char** argv)
{
    // Before anything starts a thread, so that each of them leaves the signals to the one that
    // turns them into a close.
    cehost::user::take_close_signals();
    std::wstring command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += L' ';
        std::wstring argument;
        if (cehost::utf8_to_utf16(argv[i], argument))
            command_line += argument;
    }
    return WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr)), nullptr, command_line.data(), 1);
}
