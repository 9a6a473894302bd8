// Window timers. WM_TIMER is made when a thread retrieves messages and a timer is due; a timer
// never has more than one WM_TIMER pending.
#include "host/user/HostTime.h"
#include "host/user/WindowManager.h"

#include <algorithm>

using namespace cehost::user;

namespace {

// The platform raises shorter periods to this.
constexpr UINT minimum_elapse = 10;

}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    UINT elapse = std::max(uElapse, minimum_elapse);
    DWORD due = tick_now() + elapse;
    auto found = std::find_if(window->timers.begin(), window->timers.end(),
                              [&](const WindowTimer& t) { return t.id == nIDEvent; });
    if (found != window->timers.end())
        *found = WindowTimer { nIDEvent, elapse, due, lpTimerFunc };
    else
        window->timers.push_back(WindowTimer { nIDEvent, elapse, due, lpTimerFunc });
    if (MessageQueue* queue = manager.queue_of(window->thread))
        queue->wake();
    return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hWnd);
    if (!window)
        return FALSE;
    auto removed = std::erase_if(window->timers, [&](const WindowTimer& t) { return t.id == uIDEvent; });
    return removed ? TRUE : FALSE;
}
