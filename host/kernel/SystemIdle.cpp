/*
 * Counts resets in an atomic, so threads may report them without a lock.
 */
#include "host/kernel/SystemIdle.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<int> resets { 0 };

}

namespace cehost {

int system_idle_timer_resets()
{
    return resets.load();
}

}

void SystemIdleTimerReset()
{
    ++resets;
}
