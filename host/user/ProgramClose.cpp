/*
 * Turns a close signal, or a request from elsewhere in the host, into WM_CLOSE for the program's
 * windows, and kills the process when that does not end it. A detached thread waits for the
 * signals and calls request_program_close, whose first call posts the messages and starts another
 * detached thread as the timer.
 */
#include "host/user/ProgramClose.h"

#include "host/user/WindowManager.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>

namespace cehost::user {

namespace {

sigset_t close_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Dies of the signal, as if nothing had caught it; the calling thread may have it blocked.
[[noreturn]] void end_now(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // The default action has to be in place by now: a signal already pending is delivered as soon
    // as it is unblocked.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Reached only if the raise did not kill; SIGTERM, 15, then gives exit status 143.
    std::_Exit(128 + signal);
}

std::vector<HWND> top_level_windows()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    std::vector<HWND> owned, unowned;
    for (const auto& [handle, window] : manager.windows) {
        // A shell bar goes with its form.
        if (window->is_child() || window->destroying || window->companion_of)
            continue;
        (window->owner ? owned : unowned).push_back(handle);
    }
    owned.insert(owned.end(), unowned.begin(), unowned.end());
    return owned;
}

}

void take_close_signals()
{
    const sigset_t set = close_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) == 0)
                request_program_close(signal);
        }
    }).detach();
}

void request_program_close(int signal)
{
    static std::atomic<bool> requested { false };
    // exchange returns the old value, so of two threads asking at once just one goes on to post.
    if (requested.exchange(true)) {
        std::fputs("cehost: asked again to close; ending now\n", stderr);
        end_now(signal);
    }
    for (HWND window : top_level_windows())
        PostMessageW(window, WM_CLOSE, 0, 0);
    std::thread([signal] {
        std::this_thread::sleep_for(std::chrono::milliseconds(close_grace_ms));
        std::fputs("cehost: the program did not close; ending it\n", stderr);
        end_now(signal);
    }).detach();
}

}
