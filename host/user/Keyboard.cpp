// Characters from key presses, as the device's keyboard driver makes them.
#include "host/user/WindowManager.h"

using namespace cehost::user;

namespace {

// The character a key gives with the current shift state; 0 for keys without one.
wchar_t character_of(MessageQueue& queue, WPARAM vk)
{
    bool shift = (queue.key_state[VK_SHIFT] & 0x80) != 0;
    bool control = (queue.key_state[VK_CONTROL] & 0x80) != 0;
    // Ctrl with a letter gives its control character (Ctrl+A 0x01 to Ctrl+Z 0x1A), whatever Shift
    // says: that is how an edit control hears Ctrl+C, Ctrl+V and Ctrl+X.
    if (vk >= 'A' && vk <= 'Z' && control)
        return wchar_t(vk - 'A' + 1);
    if (vk >= 'A' && vk <= 'Z')
        return shift ? wchar_t(vk) : wchar_t(vk + 32);
    if (vk >= '0' && vk <= '9')
        return wchar_t(vk);
    switch (vk) {
    case VK_SPACE:
    case VK_RETURN:
    case VK_BACK:
    case VK_ESCAPE:
    case VK_TAB:
        return wchar_t(vk);
    default:
        return 0;
    }
}

}

BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MessageQueue& queue = manager.own_queue();
    wchar_t c = character_of(queue, lpMsg->wParam);
    if (!c)
        return FALSE;
    // The character comes next, ahead of anything posted earlier, so that a PeekMessageW for
    // WM_CHAR right after the key finds it.
    UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    queue.posted.push_front(MSG { lpMsg->hwnd, message, WPARAM(c), lpMsg->lParam, lpMsg->time, lpMsg->pt });
    return TRUE;
}
