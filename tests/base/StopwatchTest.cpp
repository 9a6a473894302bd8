#include "base/Stopwatch.h"

#include "host/testing/Clock.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(Stopwatch, CountsSecondsOfTicks)
{
    cehost::testing::use_manual_clock(10000);
    Stopwatch stopwatch;
    EXPECT_EQ(stopwatch.elapsed(), 0);
    cehost::testing::advance_clock(1500);
    EXPECT_DOUBLE_EQ(stopwatch.elapsed(), 1.5);
    stopwatch.restart();
    EXPECT_EQ(stopwatch.elapsed(), 0);
    cehost::testing::advance_clock(250);
    EXPECT_DOUBLE_EQ(stopwatch.elapsed(), 0.25);
}

TEST(Stopwatch, GoesNegativeAcrossTheTickWrap)
{
    cehost::testing::use_manual_clock(0xFFFFFFFFull - 999);
    Stopwatch stopwatch;
    cehost::testing::advance_clock(2000);
    EXPECT_LT(stopwatch.elapsed(), 0);
}

TEST(Stopwatch, TheProgramStopwatchRunsFromStart)
{
    double before = seconds_since_start();
    EXPECT_GE(before, 0);
    EXPECT_EQ(&program_stopwatch(), &program_stopwatch());
    Sleep(20);
    EXPECT_GT(seconds_since_start(), before);
}

}
