/*
 * Passes the calls on to the host clock in cehost and keeps no time of its own.
 */
#include "host/testing/Clock.h"

#include "host/kernel/HostClock.h"

namespace cehost::testing {

void use_manual_clock(uint64_t start_ms)
{
    cehost::use_manual_clock(start_ms);
}

void advance_clock(uint64_t ms)
{
    cehost::advance_manual_clock(ms);
}

void set_clock(uint64_t ms)
{
    cehost::set_manual_clock(ms);
}

}
