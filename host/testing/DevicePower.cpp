/*
 * Reads the counter kept by the host kernel's idle code.
 */
#include "host/testing/DevicePower.h"

#include "host/kernel/SystemIdle.h"

namespace cehost::testing {

int system_idle_timer_resets()
{
    return cehost::system_idle_timer_resets();
}

}
