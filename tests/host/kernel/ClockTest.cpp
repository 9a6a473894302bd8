// The one host clock: real time by default, a manual clock that tests move, and waits on it.
#include "host/kernel/HostClock.h"
#include "host/testing/Clock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Clock, RealTimeMoves)
{
    DWORD start = GetTickCount();
    Sleep(30);
    // Unsigned subtraction gives the right span even if the tick wraps between the two reads.
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 29u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Clock, AManualClockMovesOnlyWhenMoved)
{
    cehost::testing::use_manual_clock(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    // This returns although nobody moves the clock, so under the manual clock Sleep neither waits
    // for the tick nor adds to it.
    Sleep(20);
    EXPECT_EQ(GetTickCount(), 1000u);
    cehost::testing::advance_clock(1500);
    EXPECT_EQ(GetTickCount(), 2500u);
    // The tick is 32 bits wide and wraps as the device's does.
    cehost::testing::set_clock(0xFFFFFFF0u);
    // Adding 0x20 to 0xFFFFFFF0 carries out of 32 bits and leaves 0x10; the unsigned difference
    // across the wrap is still 0x20.
    DWORD before = GetTickCount();
    cehost::testing::advance_clock(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(GetTickCount() - before, 0x20u);
}

TEST(Clock, WaitsWakeWhenTheManualClockReachesThem)
{
    cehost::testing::use_manual_clock(0);
    std::atomic<bool> slept { false };
    std::thread sleeper([&] {
        cehost::sleep_until_clock(500);
        slept = true;
    });
    std::mutex lock;
    std::condition_variable wake;
    std::atomic<int> waited { 0 };
    std::thread waiter([&] {
        std::unique_lock guard(lock);
        // 0 means still waiting, 1 that the deadline ended the wait, 2 that the condition did. The
        // condition is never true here, so 2 would be wrong.
        waited = cehost::wait_for_clock(guard, wake, 800, [] { return false; }) ? 2 : 1;
    });
    Sleep(50);
    EXPECT_FALSE(slept);
    cehost::testing::advance_clock(499);
    Sleep(50);
    EXPECT_FALSE(slept);
    EXPECT_EQ(waited, 0);
    // The clock goes from 499 to 500: the sleeper is due, the waiter at 800 is not.
    cehost::testing::advance_clock(1);
    for (int i = 0; i < 500 && !slept; ++i)
        Sleep(10);
    EXPECT_TRUE(slept);
    EXPECT_EQ(waited, 0);
    cehost::testing::advance_clock(300);
    for (int i = 0; i < 500 && waited == 0; ++i)
        Sleep(10);
    EXPECT_EQ(waited, 1) << "the deadline passed without the condition";
    sleeper.join();
    waiter.join();
}

TEST(Clock, AWaitEndsEarlyWhenItsConditionHolds)
{
    std::mutex lock;
    std::condition_variable wake;
    bool ready = false;
    std::thread setter([&] {
        Sleep(30);
        std::lock_guard guard(lock);
        ready = true;
        wake.notify_all();
    });
    std::unique_lock guard(lock);
    EXPECT_TRUE(cehost::wait_for_clock(guard, wake, cehost::clock_ms() + 10000, [&] { return ready; }));
    // Joining with the lock held could hang if the setter still needed it.
    guard.unlock();
    setter.join();
}

}
