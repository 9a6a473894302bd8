/*
 * Picks the next message for a thread and holds the window lookups that the rest of the window
 * system shares. Retrieval first runs messages sent from elsewhere, then tries posted messages,
 * input, a pending quit, paint and timers, stopping at the first match. Paint and timer messages
 * are not stored in a queue but made from window state when asked for. The methods expect the
 * caller to hold the manager's lock, which is dropped only while a sent message runs. A queue is
 * made by a thread's first own_queue call and removed when that thread ends.
 */
#include "host/user/WindowManager.h"

#include "host/user/CurrentThread.h"
#include "host/user/HostTime.h"
#include "host/user/HostMessages.h"
#include "host/user/Input.h"
#include "host/user/WindowOperations.h"

#include <algorithm>
#include <unistd.h>

namespace cehost::user {

namespace {

// Removes the thread's queue when the thread ends, so that later posts to it are refused.
struct QueueOwner {
    // Stays 0 on a thread that never made a queue, so the destructor has nothing to do there.
    DWORD thread_id {};
    ~QueueOwner()
    {
        if (!thread_id)
            return;
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        auto found = manager.queues.find(thread_id);
        if (found == manager.queues.end())
            return;
        // A sender still waiting on this thread gets 0 rather than waiting forever.
        for (auto& sent : found->second->incoming) {
            sent->done = sent->dropped = true;
            sent->replied.notify_all();
        }
        manager.queues.erase(found);
    }
};

thread_local QueueOwner queue_owner;
// A count rather than a flag: a procedure that retrieves messages itself can have a second
// delivery running inside the first.
thread_local int sends_from_elsewhere = 0;

// A range of 0 to 0 means no limit; otherwise both ends are included.
bool in_range(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

}

bool handling_send_from_elsewhere()
{
    return sends_from_elsewhere > 0;
}

WindowManager& WindowManager::instance()
{
    // Never destroyed: threads may still post while the process ends.
    static auto* manager = new WindowManager;
    return *manager;
}

MessageQueue& WindowManager::own_queue()
{
    DWORD id = current_thread_id();
    auto& slot = queues[id];
    if (!slot) {
        slot = std::make_unique<MessageQueue>(id);
        // Arms the thread's destructor, which takes the queue away at thread exit.
        queue_owner.thread_id = id;
        install_input_routing();
    }
    return *slot;
}

MessageQueue* WindowManager::queue_of(DWORD thread_id)
{
    auto found = queues.find(thread_id);
    return found == queues.end() ? nullptr : found->second.get();
}

Window* WindowManager::find(HWND hwnd)
{
    auto found = windows.find(hwnd);
    return found == windows.end() ? nullptr : found->second.get();
}

Window* WindowManager::find_live(HWND hwnd)
{
    Window* window = find(hwnd);
    return window && !window->destroying ? window : nullptr;
}

// Climbs parents, not owners, so an owned dialog is its own top level. A stale handle, or a parent
// that is gone, gives null.
HWND WindowManager::top_level_of(HWND hwnd)
{
    Window* window = find(hwnd);
    while (window && window->is_child() && window->parent)
        window = find(window->parent);
    return window ? window->handle : nullptr;
}

// A window does not count as its own descendant, and the climb ends at the first top-level window,
// so owned windows do not count either.
bool WindowManager::is_descendant(HWND ancestor, HWND hwnd)
{
    Window* window = find(hwnd);
    while (window && window->is_child()) {
        if (window->parent == ancestor)
            return true;
        window = find(window->parent);
    }
    return false;
}

// Every window from this one up to its top level must have WS_VISIBLE. The comparison with hwnd
// stops the recursion when a bar is recorded as belonging to the window being asked about.
bool WindowManager::visible(HWND hwnd)
{
    for (Window* window = find(hwnd); window; window = window->is_child() ? find(window->parent) : nullptr) {
        if (!(window->style & WS_VISIBLE))
            return false;
        // A shell bar shows only while the window it belongs to does.
        if (!window->is_child())
            return !window->companion_of || window->companion_of == hwnd || visible(window->companion_of);
    }
    return false;
}

// Looks at the window's own style only; a disabled parent does not change the answer.
bool WindowManager::enabled(HWND hwnd)
{
    Window* window = find(hwnd);
    return window && !(window->style & WS_DISABLED);
}

HWND WindowManager::next_handle()
{
    // Handles are compared between the processes of one device, so each carries its process id.
    static const uint64_t process = uint64_t(getpid()) << 20;
    for (;;) {
        // The counter fills the low 20 bits under the process id: process 5 starts at 0x500001.
        // After 0xFFFFF it wraps, skipping 0 and handles still in use.
        handle_counter = (handle_counter + 1) & 0xFFFFF;
        if (!handle_counter)
            continue;
        auto handle = reinterpret_cast<HWND>(process | handle_counter);
        if (!windows.count(handle))
            return handle;
    }
}

bool WindowManager::matches(HWND hwnd, UINT message, HWND filter, UINT first, UINT last)
{
    if (!in_range(message, first, last))
        return false;
    if (!filter)
        return true;
    // A filter of -1 asks for messages that belong to the thread and to no window.
    if (filter == reinterpret_cast<HWND>(LONG_PTR(-1)))
        return hwnd == nullptr;
    return hwnd == filter || is_descendant(filter, hwnd);
}

void WindowManager::deliver_sent(std::unique_lock<std::mutex>& held, MessageQueue& queue)
{
    while (!queue.incoming.empty()) {
        std::shared_ptr<SentMessage> sent = queue.incoming.front();
        // Taken off before the procedure runs, so a nested retrieval inside it goes on with the
        // next message and does not run this one twice.
        queue.incoming.pop_front();
        Window* window = find_live(sent->hwnd);
        // The procedure is copied while the lock is held, because the Window may be destroyed once
        // it is released. Without a live window the sender gets 0.
        WNDPROC proc = window ? window->proc : nullptr;
        held.unlock();
        LRESULT result = 0;
        if (is_host_message(sent->message))
            act_on_host_message(sent->hwnd, sent->message);
        else if (proc) {
            ++sends_from_elsewhere;
            result = proc(sent->hwnd, sent->message, sent->wparam, sent->lparam);
            --sends_from_elsewhere;
        }
        held.lock();
        sent->result = result;
        sent->done = true;
        sent->replied.notify_all();
    }
}

bool WindowManager::take_posted(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove)
{
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        // A posted WM_QUIT passes every filter, so a loop that asks for one window or range still
        // ends.
        if (it->message != WM_QUIT && !matches(it->hwnd, it->message, filter, first, last))
            continue;
        out = *it;
        if (remove)
            queue.posted.erase(it);
        return true;
    }
    return false;
}

bool WindowManager::take_input(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove)
{
    if (!route_input)
        return false;
    for (auto it = queue.input.begin(); it != queue.input.end();) {
        MSG routed {};
        // The target has to be known before the filter can be applied, so the event is routed
        // first without committing. The committing call comes only when the event is really
        // removed.
        if (!route_input(queue, *it, routed, false)) {
            // Aimed at no window or at a disabled one: the device drops it.
            it = queue.input.erase(it);
            continue;
        }
        if (!matches(routed.hwnd, routed.message, filter, first, last)) {
            // An event for another window stays queued, and later events are still tried.
            ++it;
            continue;
        }
        if (remove) {
            route_input(queue, *it, routed, true);
            queue.input.erase(it);
        }
        out = routed;
        return true;
    }
    return false;
}

// There is no remove argument because nothing is taken: the same window is reported again until
// its has_update flag is cleared.
bool WindowManager::take_paint(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last)
{
    for (auto& [handle, window] : windows) {
        // Hidden windows keep their update area until they are shown.
        if (window->thread != queue.thread_id || window->destroying || !window->has_update || !visible(handle))
            continue;
        if (!matches(handle, WM_PAINT, filter, first, last))
            continue;
        out = MSG { handle, WM_PAINT, 0, 0, tick_now(), queue.last_message_pt };
        return true;
    }
    return false;
}

bool WindowManager::take_timer(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove)
{
    DWORD now = tick_now();
    Window* best = nullptr;
    WindowTimer* best_timer = nullptr;
    for (auto& [handle, window] : windows) {
        if (window->thread != queue.thread_id || window->destroying)
            continue;
        for (auto& timer : window->timers) {
            // The signed difference survives the tick counter's wrap: with now at 0xFFFFFFFB and
            // due at 5 it is 10, so the timer is not yet due.
            if (LONG(timer.due - now) > 0 || !matches(handle, WM_TIMER, filter, first, last))
                continue;
            // The longest overdue timer wins, so a short period cannot starve the others.
            if (!best_timer || LONG(timer.due - best_timer->due) < 0) {
                best = window.get();
                best_timer = &timer;
            }
        }
    }
    if (!best_timer)
        return false;
    out = MSG { best->handle, WM_TIMER, best_timer->id, reinterpret_cast<LPARAM>(best_timer->callback), now,
               queue.last_message_pt };
    // One pending WM_TIMER per timer: the next one is due a full period after this one is taken.
    if (remove)
        best_timer->due = now + best_timer->elapse;
    return true;
}

bool WindowManager::retrieve(std::unique_lock<std::mutex>& held, MessageQueue& queue, MSG& out, HWND filter,
                             UINT first, UINT last, bool remove)
{
    deliver_sent(held, queue);
    bool found = take_posted(queue, out, filter, first, last, remove) ||
                 take_input(queue, out, filter, first, last, remove);
    // A pending quit is reported only when no posted message or input matched, and it ignores the
    // filter.
    if (!found && queue.quit_pending) {
        out = MSG { nullptr, WM_QUIT, WPARAM(queue.quit_code), 0, tick_now(), queue.last_message_pt };
        if (remove)
            queue.quit_pending = false;
        found = true;
    }
    // The short circuit matters: once something was found, no timer may be restarted for a message
    // that is not returned.
    found = found || take_paint(queue, out, filter, first, last) ||
            take_timer(queue, out, filter, first, last, remove);
    // Peeking without removal leaves the last message's time and position alone.
    if (found && remove) {
        queue.last_message_time = out.time;
        queue.last_message_pt = out.pt;
    }
    return found;
}

long WindowManager::next_timer_delay(DWORD thread_id)
{
    DWORD now = tick_now();
    long best = -1;
    for (auto& [handle, window] : windows) {
        if (window->thread != thread_id || window->destroying)
            continue;
        for (auto& timer : window->timers) {
            // An overdue timer counts as 0, which keeps it distinct from -1 for no timers.
            long delay = std::max(0L, long(LONG(timer.due - now)));
            if (best < 0 || delay < best)
                best = delay;
        }
    }
    return best;
}

}
