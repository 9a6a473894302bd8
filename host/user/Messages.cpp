// Thread queues and message retrieval, sending and dispatch.
#include "host/kernel/HostClock.h"
#include "host/user/CurrentThread.h"
#include "host/user/Display.h"
#include "host/user/HostMessages.h"
#include "host/user/HostTime.h"
#include "host/user/Input.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowProcedures.h"

#include <algorithm>
#include <chrono>

using namespace cehost::user;

namespace {

// Under a manual clock, the longest a waiting GetMessageW sleeps before it looks at the clock
// again: that clock moves without telling anyone. The real clock is waited on to the next timer.
constexpr std::chrono::milliseconds clock_poll { 5 };

bool post_to(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    queue.posted.push_back(MSG { hwnd, message, wparam, lparam, tick_now(), queue.last_message_pt });
    queue.wake();
    return true;
}

bool owns_a_window(WindowManager& manager, DWORD thread_id)
{
    return std::any_of(manager.windows.begin(), manager.windows.end(),
                       [&](const auto& entry) { return entry.second->thread == thread_id; });
}

void wait_for_work(std::unique_lock<std::mutex>& held, MessageQueue& queue)
{
    // The screen is shown, in the window and the screenshot file, by the thread of the windows; a
    // worker's queue (a sound device's callbacks) waits as without a window, and does not open it,
    // take its events or stall on drawing it between its messages.
    const bool shows_screen = owns_a_window(wm(), queue.thread_id);
    auto& display = Display::instance();
    held.unlock();
    const bool interactive = shows_screen && display.interactive();
    if (shows_screen)
        display.pump();
    held.lock();
    if (interactive) {
        // The window's events do not wake the queue; look at them often.
        queue.signal.wait_for(held, std::chrono::milliseconds(10));
        return;
    }
    long delay = wm().next_timer_delay(queue.thread_id);
    if (delay < 0)
        queue.signal.wait_for(held, std::chrono::milliseconds(200));
    else if (cehost::clock_is_manual())
        queue.signal.wait_for(held, std::min<std::chrono::milliseconds>(std::chrono::milliseconds(delay), clock_poll));
    else
        queue.signal.wait_for(held, std::chrono::milliseconds(delay));
}

bool run_idle_hook(std::unique_lock<std::mutex>& held, MessageQueue& queue)
{
    auto& manager = wm();
    if (!manager.idle_hook || manager.idle_hook_thread != queue.thread_id)
        return false;
    auto hook = manager.idle_hook;
    held.unlock();
    bool busy = hook();
    held.lock();
    return busy;
}

bool has_work(MessageQueue& queue)
{
    return !queue.incoming.empty() || !queue.posted.empty() || !queue.input.empty() || queue.quit_pending;
}

}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MessageQueue* queue = manager.queue_of(idThread);
    if (!queue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return post_to(*queue, nullptr, Msg, wParam, lParam);
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    if (!hWnd)
        return post_to(manager.own_queue(), nullptr, Msg, wParam, lParam);
    Window* window = manager.find_live(hWnd);
    MessageQueue* queue = window ? manager.queue_of(window->thread) : nullptr;
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return post_to(*queue, hWnd, Msg, wParam, lParam);
}

void PostQuitMessage(int nExitCode)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MessageQueue& queue = manager.own_queue();
    queue.quit_pending = true;
    queue.quit_code = nExitCode;
    queue.wake();
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    auto& manager = wm();
    std::unique_lock held(manager.lock);
    MessageQueue& queue = manager.own_queue();
    queue.handling = false;
    for (;;) {
        uint64_t changes = queue.changes;
        if (manager.retrieve(held, queue, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            // Taken from the queue but not yet acted on: a test waiting for this thread to settle
            // must not see it idle in between.
            queue.handling = true;
            held.unlock();
            bool taken = act_on_retrieved(*lpMsg);
            held.lock();
            queue.handling = !taken && lpMsg->message != WM_QUIT;
            if (taken)
                continue;
            return lpMsg->message != WM_QUIT;
        }
        if (run_idle_hook(held, queue))
            continue;
        if (!has_work(queue) || queue.changes == changes)
            wait_for_work(held, queue);
    }
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    auto& manager = wm();
    std::unique_lock held(manager.lock);
    MessageQueue& queue = manager.own_queue();
    bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    while (manager.retrieve(held, queue, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) {
        // A shell action is the host's own: a look without removing takes and does it, unseen.
        if (!remove && !(lpMsg->message == WM_HOST_SHELL_ACTION && !lpMsg->hwnd))
            return TRUE;
        if (!remove)
            manager.retrieve(held, queue, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true);
        held.unlock();
        bool taken = act_on_retrieved(*lpMsg);
        held.lock();
        if (!taken)
            return TRUE;
    }
    return FALSE;
}

BOOL WaitMessage()
{
    auto& manager = wm();
    std::unique_lock held(manager.lock);
    MessageQueue& queue = manager.own_queue();
    manager.deliver_sent(held, queue);
    if (!has_work(queue) && !run_idle_hook(held, queue))
        wait_for_work(held, queue);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* lpMsg)
{
    if (!lpMsg || !lpMsg->hwnd)
        return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto callback = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        callback(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
        return 0;
    }
    return call_window_procedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto& manager = wm();
    std::unique_lock held(manager.lock);
    Window* window = manager.find(hWnd);
    if (!window) {
        held.unlock();
        return send_to_other_process(hWnd, Msg, wParam, lParam);
    }
    DWORD self = current_thread_id();
    if (window->thread == self) {
        held.unlock();
        return call_window_procedure(hWnd, Msg, wParam, lParam);
    }
    MessageQueue* target = manager.queue_of(window->thread);
    if (!target)
        return 0;
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hWnd;
    sent->message = Msg;
    sent->wparam = wParam;
    sent->lparam = lParam;
    target->incoming.push_back(sent);
    target->wake();
    // While waiting, this thread still answers what others send it, as the platform does.
    MessageQueue& own = manager.own_queue();
    while (!sent->done) {
        manager.deliver_sent(held, own);
        if (!sent->done)
            sent->replied.wait_for(held, std::chrono::milliseconds(20));
    }
    return sent->result;
}

BOOL InSendMessage()
{
    return handling_send_from_elsewhere() ? TRUE : FALSE;
}

LONG GetMessageTime()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return LONG(manager.own_queue().last_message_time);
}

DWORD GetMessagePos()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    POINT pt = manager.own_queue().last_message_pt;
    return DWORD(MAKELONG(WORD(pt.x), WORD(pt.y)));
}

SHORT GetKeyState(int nVirtKey)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    BYTE state = manager.own_queue().key_state[nVirtKey & 0xFF];
    return SHORT(((state & 0x80) ? 0x8000 : 0) | (state & 1));
}

SHORT GetAsyncKeyState(int vKey)
{
    return GetKeyState(vKey);
}
