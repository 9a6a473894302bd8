#pragma once
// Objects a thread can wait for: threads, events and mutexes. Their states change and are tested
// under one process-wide dispatch lock, so that WaitForMultipleObjects sees all of them at once.
#include <windows.h>

#include "host/kernel/HandleTable.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace cehost {

class Waitable;

// One wait in progress, known to every object it waits for.
struct WaitBlock {
    DWORD thread_id {};
    bool wait_all { false };
    Waitable* pulsed_by { nullptr };
};

class Waitable : public KernelObject {
public:
    // Whether a wait of `thread_id` would be satisfied now.
    virtual bool is_signalled(DWORD thread_id) = 0;
    // Takes the object for a satisfied wait; true when it was a mutex whose owner ended holding it.
    virtual bool acquire(DWORD) { return false; }
    // Gives back what a test that did not lead to a wait reserved outside the process.
    virtual void settle() {}
    // Whether its state can change without a wake-up (held by another process).
    virtual bool needs_polling() const { return false; }

    std::vector<WaitBlock*> waiters;
};

std::mutex& dispatch_lock();
// Wakes every wait after a state change made under the dispatch lock.
void wake_waiters();

// The wait behind WaitForSingleObject and WaitForMultipleObjects, in real time.
DWORD wait_for_objects(const std::vector<std::shared_ptr<Waitable>>& objects, bool wait_all, DWORD timeout_ms);

// Frees the mutexes the calling thread still owns as it ends, so that the next wait for them
// reports WAIT_ABANDONED; called under the dispatch lock.
void abandon_owned_mutexes();

// The calling thread's id and its record; threads that CreateThread did not start get one on first use.
class ThreadObject;
DWORD current_thread_id();
std::shared_ptr<ThreadObject> current_thread();

class ThreadObject : public Waitable {
public:
    explicit ThreadObject(DWORD id) : id(id) {}

    bool is_signalled(DWORD) override { return ended; }

    const DWORD id;
    std::atomic<int> priority { THREAD_PRIORITY_NORMAL };
    // Under the dispatch lock:
    bool ended { false };
    DWORD exit_code { STILL_ACTIVE };
};

}
