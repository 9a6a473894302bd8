#pragma once
// The system's idle timer, which a program resets to keep the device awake while it plays. The
// host never suspends; it counts the resets for the test driver.

namespace cehost {

int system_idle_timer_resets();

}
