#pragma once
// The message queue of one thread: incoming sent messages, posted messages, hardware input and
// the quit request. Window update regions and timers live with the windows; retrieval asks the
// window manager for them. Every member is guarded by the window manager's lock.
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <string>

namespace cehost::user {

// A message sent from another thread or process, waiting for the receiver to retrieve messages.
struct SentMessage {
    HWND hwnd {};
    UINT message {};
    WPARAM wparam {};
    LPARAM lparam {};
    LRESULT result {};
    bool done { false };
    // Done without being delivered: the window or its thread went first.
    bool dropped { false };
    // What lparam points into, for a message from another process: kept until delivered.
    std::shared_ptr<void> payload;
    std::condition_variable replied;
};

// One stylus or key event in screen coordinates, routed to a window when it is retrieved, so that
// capture, focus and enabling apply as they are at that moment.
struct InputEvent {
    UINT message {};
    WPARAM wparam {};
    LPARAM lparam {};
    POINT pt {};
    DWORD time {};
    std::wstring text; // composed text of an input-method result
};

class MessageQueue {
public:
    explicit MessageQueue(DWORD thread_id) : thread_id(thread_id) {}

    void wake()
    {
        ++changes;
        signal.notify_all();
    }

    DWORD thread_id {};
    std::condition_variable signal;
    // Counts every wake: a filtered wait that found nothing sleeps unless something came meanwhile,
    // rather than spinning over the messages it leaves queued.
    uint64_t changes {};
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    bool quit_pending { false };
    // From GetMessageW's return of a message until the thread looks at its queue again: the
    // thread is acting on what it took.
    bool handling { false };
    int quit_code {};
    // Key state as of the last retrieved key message; high bit down, low bit toggled.
    BYTE key_state[256] {};
    // The last retrieved button press, for double-click synthesis.
    HWND last_click_hwnd {};
    DWORD last_click_time {};
    POINT last_click_pt {};
    bool last_click_was_double { false };
    // The result string of the last retrieved WM_IME_COMPOSITION.
    std::wstring ime_result;
    DWORD last_message_time {};
    POINT last_message_pt {};
};

}
