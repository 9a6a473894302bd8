#pragma once
// The host's own modal loops (message boxes, popup menus): every message of the thread is
// dispatched while they run, and they end when `done` says so.
#include <windows.h>

#include <functional>

namespace cehost::user {

// Runs until done() holds. `on_idle` is called whenever the queue is empty; it may end the loop
// (a test's answer) and returns whether it did anything. False when WM_QUIT arrived, which is put
// back for the outer loop.
bool run_host_modal_loop(const std::function<bool()>& done, const std::function<bool()>& on_idle);

}
