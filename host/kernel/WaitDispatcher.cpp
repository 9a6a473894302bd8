/*
 * Blocks a thread until one or all of a set of objects are signalled, or a timeout passes. Handles
 * are first resolved to shared pointers, which keep the objects alive for the whole wait even if a
 * handle is closed meanwhile. All waits share one mutex and one condition variable: whoever
 * changes a state does so under dispatch_lock() and then calls wake_waiters(), and each woken
 * thread tests its own objects again. During the wait each object lists the waiter's block,
 * through which a pulse can end it.
 */
#include "host/kernel/Waitable.h"

#include <algorithm>
#include <chrono>

namespace cehost {

namespace {

std::condition_variable& dispatch_wake()
{
    // Never destroyed, so threads still running while the process exits can go on using it; the
    // lock below is kept the same way.
    static auto* wake = new std::condition_variable;
    return *wake;
}

// How often a wait looks again at objects that another process may release.
constexpr std::chrono::milliseconds poll_interval { 10 };

}

std::mutex& dispatch_lock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

void wake_waiters()
{
    // Waits for different objects share this condition variable, so waking just one thread could
    // pick one that cannot proceed.
    dispatch_wake().notify_all();
}

DWORD wait_for_objects(const std::vector<std::shared_ptr<Waitable>>& objects, bool wait_all, DWORD timeout_ms)
{
    using Clock = std::chrono::steady_clock;
    // A fixed end point, so wake-ups that lead to nothing do not lengthen the wait.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    WaitBlock block { current_thread_id(), wait_all };
    bool polls = std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o->needs_polling(); });
    std::unique_lock lock(dispatch_lock());
    for (const auto& object : objects)
        object->waiters.push_back(&block);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        if (block.pulsed_by) {
            for (size_t i = 0; i < objects.size(); ++i) {
                if (objects[i].get() == block.pulsed_by)
                    result = WAIT_OBJECT_0 + DWORD(i);
            }
            break;
        }
        if (wait_all) {
            // Nothing is taken until every object is ready, so a wait for all holds no part of the
            // set while it sleeps.
            bool all = std::all_of(objects.begin(), objects.end(), [&](const auto& o) { return o->is_signalled(block.thread_id); });
            if (all) {
                bool abandoned = false;
                for (const auto& object : objects)
                    abandoned |= object->acquire(block.thread_id);
                result = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
                break;
            }
        } else {
            // The first signalled object in the caller's order wins and is the only one taken: if
            // those at 1 and 2 are ready, the result is WAIT_OBJECT_0 + 1.
            auto ready = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o->is_signalled(block.thread_id); });
            if (ready != objects.end()) {
                DWORD index = DWORD(ready - objects.begin());
                result = ((*ready)->acquire(block.thread_id) ? WAIT_ABANDONED : WAIT_OBJECT_0) + index;
                break;
            }
        }
        for (const auto& object : objects)
            object->settle();
        // Checked after the test, so a zero timeout still tests the objects once.
        if (timeout_ms == 0 || (timeout_ms != INFINITE && Clock::now() >= deadline))
            break;
        if (polls)
            dispatch_wake().wait_for(lock, poll_interval);
        else if (timeout_ms == INFINITE)
            dispatch_wake().wait(lock);
        else
            dispatch_wake().wait_until(lock, deadline);
    }
    // The block lives on this stack, so it must leave every list before the return, while the lock
    // is still held. Erasing by value also clears an object listed twice.
    for (const auto& object : objects)
        std::erase(object->waiters, &block);
    return result;
}

}

namespace {

// Resolves a handle to a waitable object, the pseudo-handle of the current thread included.
std::shared_ptr<cehost::Waitable> waitable_of(HANDLE handle)
{
    if (handle == GetCurrentThread())
        return cehost::current_thread();
    // An object of a kind that cannot be waited for gives null here, and the caller reports it as
    // an invalid handle.
    return std::dynamic_pointer_cast<cehost::Waitable>(cehost::find_handle(handle));
}

}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<cehost::Waitable>> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        auto object = waitable_of(lpHandles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return cehost::wait_for_objects(objects, bWaitAll, dwMilliseconds);
}
