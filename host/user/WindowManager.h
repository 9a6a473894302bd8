#pragma once
// The process's window system: thread queues, windows, classes, activation, focus and capture,
// all behind one lock. Window procedures run without the lock.
#include "host/user/MessageQueue.h"
#include "host/user/Window.h"

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace cehost::user {

class WindowManager {
public:
    static WindowManager& instance();

    // The calling thread's queue, made on first use.
    MessageQueue& own_queue();
    MessageQueue* queue_of(DWORD thread_id);
    // A window is still a window inside its own WM_DESTROY and WM_NCDESTROY, as on the device: its
    // longs, parent, timers and messages still work there. `find_live` leaves out windows being
    // destroyed, for what they no longer take part in (input, painting, activation, new timers).
    Window* find(HWND hwnd);
    Window* find_live(HWND hwnd);
    HWND top_level_of(HWND hwnd);
    bool is_descendant(HWND ancestor, HWND hwnd);
    bool visible(HWND hwnd);
    bool enabled(HWND hwnd);
    HWND next_handle();

    // Retrieval in the platform's order; returns false when nothing matched. Called with the lock
    // held; it drops the lock while it delivers sent messages.
    bool retrieve(std::unique_lock<std::mutex>& held, MessageQueue& queue, MSG& out, HWND filter, UINT first,
                  UINT last, bool remove);
    // Runs every incoming sent message of the queue.
    void deliver_sent(std::unique_lock<std::mutex>& held, MessageQueue& queue);
    // Milliseconds until the earliest timer of the thread is due, or -1 without timers.
    long next_timer_delay(DWORD thread_id);

    std::mutex lock;
    std::unordered_map<DWORD, std::unique_ptr<MessageQueue>> queues;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::vector<HWND> z_order; // top-level windows, topmost first
    HWND active {};
    HWND focus {};
    HWND capture {};
    HWND foreground {};
    // While a host popup menu tracks, keys go to it whatever has the focus.
    HWND key_grab {};
    // Device contexts lent out on window surfaces, retargeted when a window's size changes.
    std::unordered_map<HDC, HWND> window_dcs;
    UINT double_click_time { 500 };
    int double_click_distance { 4 };
    // Called on a thread whose GetMessageW would block; true when it made something to do. Tests use
    // it to run the program's modal loops step by step.
    std::function<bool()> idle_hook;
    DWORD idle_hook_thread {};
    // Routes a stylus or key event to its window at retrieval; installed by the window layer.
    std::function<bool(MessageQueue&, const InputEvent&, MSG&, bool commit)> route_input;

private:
    WindowManager() = default;
    bool take_posted(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove);
    bool take_input(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove);
    bool take_paint(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last);
    bool take_timer(MessageQueue& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove);
    bool matches(HWND hwnd, UINT message, HWND filter, UINT first, UINT last);
    DWORD handle_counter {};
};

// Whether the calling thread is inside a message sent by another thread or process.
bool handling_send_from_elsewhere();

inline WindowManager& wm() { return WindowManager::instance(); }

}
