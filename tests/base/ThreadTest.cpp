/*
 * Starts real threads to check restarting, stopping, priority and COM state in the thread wrapper,
 * and then the event and lock classes. Small workers record what run saw in members that the test
 * thread reads, either as atomics or after a join. Waits for a state are polled or given a time
 * bound, so a failed wait usually shows as a failed check. Tests that leave a thread blocked
 * release it before they return.
 */
#include "base/CriticalSection.h"
#include "base/Event.h"
#include "base/Thread.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Runs until asked to stop, waking every millisecond to look at the flag.
class PollingWorker : public Thread {
public:
    std::atomic<int> runs { 0 };
    std::atomic<bool> running { false };
    std::atomic<bool> stop_seen_at_start { false };

protected:
    void run() override
    {
        ++runs;
        // Sampled before running is set, so a test that has seen running true reads the final
        // value.
        stop_seen_at_start = stop_requested();
        running = true;
        while (!stop_requested())
            Sleep(1);
        running = false;
    }
};

// Returns at once.
class QuickWorker : public Thread {
public:
    std::atomic<int> runs { 0 };

protected:
    void run() override { ++runs; }
};

// Gives up after 5000 sleeps of a millisecond. The flag is read once more for the result, so a
// change during the last sleep still counts.
bool wait_until(const std::atomic<bool>& flag, bool value)
{
    for (int i = 0; i < 5000 && flag.load() != value; ++i)
        Sleep(1);
    return flag.load() == value;
}

// Polls the thread's handle with a zero timeout. Call it before join, after which the handle is
// null.
bool ended(const Thread& thread)
{
    for (int i = 0; i < 5000; ++i) {
        if (WaitForSingleObject(thread.handle(), 0) == WAIT_OBJECT_0)
            return true;
        Sleep(1);
    }
    return false;
}

TEST(Thread, RefusesASecondStartWhileRunning)
{
    PollingWorker worker;
    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(wait_until(worker.running, true));
    EXPECT_FALSE(worker.start());
    worker.request_stop();
    worker.join();
    EXPECT_EQ(worker.runs.load(), 1);
    EXPECT_EQ(worker.handle(), nullptr);
}

TEST(Thread, JoinOfAnIdleThreadReturnsAtOnce)
{
    QuickWorker worker;
    worker.join();
    EXPECT_EQ(worker.runs.load(), 0);
}

TEST(Thread, StartsAgainAfterItEnded)
{
    QuickWorker worker;
    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(ended(worker));
    ASSERT_TRUE(worker.start()) << "ended without a join";
    worker.join();
    ASSERT_TRUE(worker.start()) << "ended and joined";
    worker.join();
    EXPECT_EQ(worker.runs.load(), 3);
}

TEST(Thread, StartClearsAnEarlierStopRequest)
{
    PollingWorker worker;
    worker.request_stop();
    ASSERT_TRUE(worker.start());
    // If the old request survived, running could go true and false between two polls. The check
    // for an ended thread then lets the next line report the real cause.
    ASSERT_TRUE(wait_until(worker.running, true) || ended(worker));
    EXPECT_FALSE(worker.stop_seen_at_start.load());
    worker.request_stop();
    worker.join();
}

// Records what the thread's own COM start-up looked like from inside run.
class ComWorker : public Thread {
public:
    // Plain fields are enough because the test reads them only after join. E_FAIL matches neither
    // expected result, so a run that never happened fails.
    HRESULT same_apartment { E_FAIL };
    HRESULT other_apartment { E_FAIL };

protected:
    void run() override
    {
        same_apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // S_FALSE counts as success and must be balanced by CoUninitialize too.
        if (SUCCEEDED(same_apartment))
            CoUninitialize();
        other_apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
};

TEST(Thread, RunsInTheMultithreadedApartment)
{
    ComWorker worker;
    ASSERT_TRUE(worker.start());
    worker.join();
    EXPECT_EQ(worker.same_apartment, S_FALSE) << "COM was already started on the thread";
    EXPECT_EQ(worker.other_apartment, RPC_E_CHANGED_MODE);
}

TEST(Thread, PrioritiesAreClampedToTheFiveLevels)
{
    PollingWorker worker;
    ASSERT_TRUE(worker.start());
    const std::pair<int, int> cases[] = {
        { 7, THREAD_PRIORITY_HIGHEST }, { 2, THREAD_PRIORITY_HIGHEST }, { 1, THREAD_PRIORITY_ABOVE_NORMAL },
        { 0, THREAD_PRIORITY_NORMAL }, { -1, THREAD_PRIORITY_BELOW_NORMAL }, { -2, THREAD_PRIORITY_LOWEST },
        { -9, THREAD_PRIORITY_LOWEST },
    };
    for (auto [level, priority] : cases) {
        EXPECT_TRUE(worker.set_priority(level));
        EXPECT_EQ(GetThreadPriority(worker.handle()), priority) << level;
    }
    worker.request_stop();
    worker.join();
}

TEST(Thread, DestroyingAnEndedUnjoinedThreadIsSafe)
{
    auto* worker = new QuickWorker;
    ASSERT_TRUE(worker->start());
    ASSERT_TRUE(ended(*worker));
    delete worker;
}

// Waits on the event from another thread; false when nothing released it within the bound.
bool released_within(Event& event, std::chrono::milliseconds bound)
{
    auto waiter = std::async(std::launch::async, [&event] { event.wait(); });
    if (waiter.wait_for(bound) == std::future_status::ready)
        return true;
    // Let the waiter go so that the test can end.
    event.set();
    // The future's destructor blocks until the task ends, so the waiter has to be released before
    // returning.
    waiter.wait();
    return false;
}

TEST(Event, AutoResetReleasesOneWait)
{
    Event event;
    event.set();
    EXPECT_TRUE(released_within(event, 5s));
    EXPECT_FALSE(released_within(event, 50ms)) << "the set was used up";
}

TEST(Event, ManualResetStaysSetUntilReset)
{
    Event event(true);
    event.set();
    EXPECT_TRUE(released_within(event, 5s));
    EXPECT_TRUE(released_within(event, 5s));
    event.reset();
    // Checked last, because on a timeout the helper sets the event, and a manual-reset event would
    // stay set.
    EXPECT_FALSE(released_within(event, 50ms));
}

TEST(Event, ASetWakesAWaitingThread)
{
    Event event;
    auto waiter = std::async(std::launch::async, [&event] { event.wait(); });
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout);
    event.set();
    EXPECT_EQ(waiter.wait_for(5s), std::future_status::ready);
    if (waiter.wait_for(0s) != std::future_status::ready) {
        event.set();
        waiter.wait();
    }
}

TEST(CriticalSection, IsRecursiveAndExcludesOthers)
{
    CriticalSection lock;
    ScopedLock outer(lock);
    {
        ScopedLock inner(lock);
    }
    std::atomic<bool> entered { false };
    std::thread other([&] {
        ScopedLock hold(lock);
        entered = true;
    });
    Sleep(20);
    EXPECT_FALSE(entered.load());
    // Lets the other thread in while outer is still in scope. The lock is taken again at the end
    // so that outer's destructor has something to release.
    lock.unlock();
    EXPECT_TRUE(wait_until(entered, true));
    other.join();
    lock.lock();
}

TEST(ScopedLock, ReleasesWhenAnExceptionLeaves)
{
    CriticalSection lock;
    try {
        ScopedLock hold(lock);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> entered { false };
    // Another thread has to try: the lock is recursive, so this one would get in even if it were
    // still held.
    std::thread other([&] {
        ScopedLock hold(lock);
        entered = true;
    });
    EXPECT_TRUE(wait_until(entered, true));
    other.join();
}

}
