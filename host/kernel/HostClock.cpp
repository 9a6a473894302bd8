/*
 * Tells the time in milliseconds and waits for it, by the system's monotonic clock or by a manual
 * one. Waits on a caller's condition variable register it in the shared manual state, while plain
 * sleepers use `moved`; a move of the clock notifies both. Waits register in real time too, so
 * that a switch to the manual clock reaches them.
 */
#include "host/kernel/HostClock.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <vector>

namespace cehost {

namespace {

struct ManualClock {
    std::atomic<bool> active { false };
    std::atomic<uint64_t> now { 0 };
    std::mutex lock;
    std::condition_variable moved;
    // The waits of other modules in progress, woken when the clock moves.
    std::vector<std::condition_variable*> waits;
};

ManualClock& manual()
{
    static ManualClock* clock = new ManualClock;
    return *clock;
}

// A wait on a condition variable of another module is woken without that module's lock, so a move
// of the clock just before the wait begins can pass unseen; the wait looks again this often.
constexpr std::chrono::milliseconds manual_poll { 2 };

void move_manual_clock(uint64_t ms, bool relative)
{
    ManualClock& clock = manual();
    {
        std::lock_guard guard(clock.lock);
        clock.now = relative ? clock.now + ms : ms;
        // Notifying under the lock keeps these pointers valid, since a wait takes its own out
        // under the same lock before its caller can destroy the condition variable.
        for (std::condition_variable* wait : clock.waits)
            wait->notify_all();
    }
    clock.moved.notify_all();
}

}

uint64_t clock_ms()
{
    ManualClock& clock = manual();
    if (clock.active)
        return clock.now;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

bool wait_for_clock(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, uint64_t deadline_ms,
                    const std::function<bool()>& ready)
{
    ManualClock& clock = manual();
    {
        // The caller's mutex is already held, so the order is that mutex first, then the clock's
        // lock. Code holding the clock's lock must not take a caller's mutex.
        std::lock_guard guard(clock.lock);
        clock.waits.push_back(&wake);
    }
    bool result = false;
    for (;;) {
        // The condition is tested before the time, so it wins even when the deadline has passed,
        // and a deadline of 0 makes a single check.
        if (ready()) {
            result = true;
            break;
        }
        uint64_t now = clock_ms();
        if (now >= deadline_ms)
            break;
        // Real waits are cut into pieces of at most an hour, which keeps a distant deadline from
        // overflowing the time arithmetic; the loop then waits again.
        if (clock_is_manual())
            wake.wait_for(lock, manual_poll);
        else if (deadline_ms == UINT64_MAX)
            wake.wait(lock);
        else
            wake.wait_for(lock, std::chrono::milliseconds(std::min<uint64_t>(deadline_ms - now, 3600000)));
    }
    std::lock_guard guard(clock.lock);
    // Several threads may wait on one condition variable, so just one of its entries is removed.
    clock.waits.erase(std::find(clock.waits.begin(), clock.waits.end(), &wake));
    return result;
}

void sleep_until_clock(uint64_t deadline_ms)
{
    ManualClock& clock = manual();
    for (;;) {
        uint64_t now = clock_ms();
        if (now >= deadline_ms)
            return;
        std::unique_lock guard(clock.lock);
        if (clock.active)
            clock.moved.wait(guard, [&] { return !clock.active || clock.now >= deadline_ms; });
        else
            clock.moved.wait_for(guard, std::chrono::milliseconds(std::min<uint64_t>(deadline_ms - now, 3600000)));
    }
}

void use_manual_clock(uint64_t start_ms)
{
    ManualClock& clock = manual();
    // The time is set before the clock becomes active, so no reader takes the initial 0 for the
    // manual time.
    clock.now = start_ms;
    clock.active = true;
    move_manual_clock(start_ms, false);
}

void set_manual_clock(uint64_t ms)
{
    move_manual_clock(ms, false);
}

void advance_manual_clock(uint64_t ms)
{
    move_manual_clock(ms, true);
}

bool clock_is_manual()
{
    return manual().active;
}

}

DWORD GetTickCount()
{
    // The cut to 32 bits makes the count wrap to 0 after 2^32 ms, about 49.7 days.
    return DWORD(cehost::clock_ms());
}
