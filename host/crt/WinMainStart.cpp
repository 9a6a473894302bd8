// The device's C runtime starts a GUI program at WinMain with the command line after the program's
// name; the host's main does the same, joining the arguments with blanks.
#include <windows.h>

#include <string>

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

namespace {

// Host arguments are UTF-8; the program sees UTF-16 code units. A bad byte becomes U+FFFD.
void append_utf8_as_utf16(std::wstring& out, const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p;
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0) {
            out += wchar_t(0xFFFD);
            ++p;
            continue;
        }
        c = more == 0 ? c : c & (0x3F >> more);
        int i = 1;
        for (; i <= more && (p[i] & 0xC0) == 0x80; ++i)
            c = (c << 6) | (p[i] & 0x3F);
        if (i <= more) {
            out += wchar_t(0xFFFD);
            p += i;
            continue;
        }
        p += more + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += wchar_t(0xD800 + (c >> 10));
            out += wchar_t(0xDC00 + (c & 0x3FF));
        } else {
            out += wchar_t(c);
        }
    }
}

}

int main(int argc, char** argv)
{
    std::wstring command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += L' ';
        append_utf8_as_utf16(command_line, argv[i]);
    }
    return WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr)), nullptr, command_line.data(), 1);
}
