#pragma once
// The host's one millisecond clock, behind GetTickCount, the window system's timers and the audio
// sink. It runs in real time unless a test has replaced it by a manual clock, which moves only when
// the test advances it; every wait below wakes when it does.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace cehost {

uint64_t clock_ms();

// Waits on `wake` (whose notifiers hold `lock`'s mutex when they change what `ready` tests) until
// `ready()` holds or the clock reaches `deadline_ms`; returns `ready()`. UINT64_MAX waits without end.
bool wait_for_clock(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, uint64_t deadline_ms,
                    const std::function<bool()>& ready);

// Returns once the clock has reached `deadline_ms`.
void sleep_until_clock(uint64_t deadline_ms);

void use_manual_clock(uint64_t start_ms);
void set_manual_clock(uint64_t ms);
void advance_manual_clock(uint64_t ms);
bool clock_is_manual();

}
