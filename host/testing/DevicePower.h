#pragma once
// The device's power as programs keep it awake; the display's own power state is read through
// gdi/DisplayPower.h.

namespace cehost::testing {

// How often SystemIdleTimerReset was called in this process.
int system_idle_timer_resets();

}
