#pragma once
// Test control of the host clock behind GetTickCount, the window system's timers and the audio
// sink. Once a test switches to the manual clock it moves only when the test moves it.
#include <cstdint>

namespace cehost::testing {

void use_manual_clock(uint64_t start_ms = 0);
void advance_clock(uint64_t ms);
void set_clock(uint64_t ms);

}
