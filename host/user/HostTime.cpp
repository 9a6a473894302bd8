/*
 * Cuts the host clock to a DWORD, which wraps around, so times are compared by unsigned
 * difference.
 */
#include "host/user/HostTime.h"

#include "host/kernel/HostClock.h"

namespace cehost::user {

DWORD tick_now()
{
    return DWORD(clock_ms());
}

}
