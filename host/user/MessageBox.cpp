// Message boxes. Without a person at the display and without a test that answers it, a box is
// written to the error stream and answered with its default button at once, so that nothing waits
// for a person.
#include "host/user/MessageBoxHost.h"
#include "host/user/Responders.h"
#include "host/user/Text.h"
#include "host/user/WindowManager.h"

#include <cstdio>

using namespace cehost::user;

namespace {

int default_answer(UINT type)
{
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

void release_capture_of_this_thread()
{
    HWND capture = GetCapture();
    DWORD owner = capture ? GetWindowThreadProcessId(capture, nullptr) : 0;
    if (owner && owner == GetCurrentThreadId())
        ReleaseCapture();
}

void record(HWND owner, const std::wstring& caption, const std::wstring& text, UINT type, int answer)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Responders::instance().message_boxes.push_back(MessageBoxRecord { owner, caption, text, type, answer });
}

}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    std::wstring caption = text_or_empty(lpCaption);
    std::wstring text = text_or_empty(lpText);
    int answer = 0;
    if (!run_message_box_window(hWnd, caption, text, uType, answer)) {
        // Even a box answered at once has taken the stylus from whoever held it on this thread.
        release_capture_of_this_thread();
        std::fprintf(stderr, "%s: %s\n", to_utf8(caption).c_str(), to_utf8(text).c_str());
        std::fflush(stderr);
        answer = default_answer(uType);
    }
    record(hWnd, caption, text, uType, answer);
    return answer;
}
