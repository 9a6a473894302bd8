// The idle timer that a playing program keeps resetting: every call is counted for tests, from
// whichever thread it comes.
#include "host/testing/DevicePower.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(SystemIdleTimer, EveryResetIsCounted)
{
    int before = cehost::testing::system_idle_timer_resets();
    SystemIdleTimerReset();
    std::thread worker([] {
        for (int i = 0; i < 1000; ++i)
            SystemIdleTimerReset();
    });
    for (int i = 0; i < 1000; ++i)
        SystemIdleTimerReset();
    worker.join();
    EXPECT_EQ(cehost::testing::system_idle_timer_resets() - before, 2001);
}

}
