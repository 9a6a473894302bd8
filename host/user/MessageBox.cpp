// Message boxes. Without a display and without a test that answers it, a box is written to the
// error stream and answered with its default button at once, so that nothing waits for a person.
#include "host/user/MessageBoxHost.h"
#include "host/user/Text.h"

#include <cstdio>

using namespace host::user;

namespace {

int default_answer(UINT type)
{
    switch (type & 0xF) {
    case MB_YESNO:
        return IDYES;
    default:
        return IDOK;
    }
}

}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    std::wstring caption = text_or_empty(lpCaption);
    std::wstring text = text_or_empty(lpText);
    int answer = 0;
    if (run_message_box_window(hWnd, caption, text, uType, answer))
        return answer;
    std::fprintf(stderr, "%s: %s\n", to_utf8(caption).c_str(), to_utf8(text).c_str());
    std::fflush(stderr);
    return default_answer(uType);
}
