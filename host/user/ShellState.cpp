/*
 * Answers what the shell holds for a window and spreads shell messages to the process's windows.
 * The queries read maps that other code fills and do not lock, so their callers must hold the
 * window manager's lock; shell_broadcast takes it itself.
 */
#include "host/user/ShellState.h"

#include "host/user/WindowManager.h"

namespace cehost::user {

namespace {

constexpr DWORD hide_taskbar = 0x0002;

}

ShellState& ShellState::instance()
{
    static auto* state = new ShellState;
    return *state;
}

bool ShellState::done_button_shown(HWND hwnd) const
{
    // Looked up with find, so asking about an unknown window adds no entry.
    auto found = done_buttons.find(hwnd);
    return found != done_buttons.end() && found->second;
}

DWORD ShellState::full_screen_flags(HWND hwnd) const
{
    auto found = full_screen.find(hwnd);
    return found == full_screen.end() ? 0 : found->second;
}

bool ShellState::taskbar_hidden_for(HWND hwnd) const
{
    return (full_screen_flags(hwnd) & hide_taskbar) != 0;
}

}

namespace cehost::user {

void shell_broadcast(UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    for (HWND top : manager.z_order) {
        Window* window = manager.find_live(top);
        MessageQueue* queue = window ? manager.queue_of(window->thread) : nullptr;
        if (!queue)
            continue;
        // Each window gets a message object of its own, queued without waiting for a reply.
        auto sent = std::make_shared<SentMessage>();
        sent->hwnd = top;
        sent->message = message;
        sent->wparam = wparam;
        sent->lparam = lparam;
        queue->incoming.push_back(sent);
        queue->wake();
    }
}

}
