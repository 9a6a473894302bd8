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
    const double start = 0xFFFFFFFFull - 999;
    cehost::testing::use_manual_clock(uint64_t(start));
    Stopwatch stopwatch;
    cehost::testing::advance_clock(2000);
    // The tick has wrapped to 1000; elapsed takes the two tick values as they stand, not 2 s.
    EXPECT_DOUBLE_EQ(stopwatch.elapsed(), (1000 - start) * 0.001);
}

TEST(Stopwatch, TheProgramStopwatchRunsFromStartAndIsWhatSecondsSinceStartReads)
{
    // Started before the test began, so with the clock set 100 s past now more than 100 s have
    // passed since its start; one started at its first use here would read 0.
    cehost::testing::use_manual_clock(uint64_t(GetTickCount()) + 100000);
    EXPECT_GE(seconds_since_start(), 100.0);

    program_stopwatch().restart();
    EXPECT_EQ(seconds_since_start(), 0);
    cehost::testing::advance_clock(1250);
    EXPECT_DOUBLE_EQ(seconds_since_start(), 1.25);
    EXPECT_DOUBLE_EQ(program_stopwatch().elapsed(), 1.25);
}

}
