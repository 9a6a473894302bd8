// Consumes the queue at the format's rate times the speed, measured on the host clock, so that
// headless runs and tests play whole files in a fraction of their length.
#include "host/wave/WaveBackend.h"
#include "host/kernel/HostClock.h"
#include "host/wave/WaveDevice.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace host::wave {

namespace {

class PacedBackend final : public WaveBackend {
public:
    PacedBackend(WaveDevice& device, double speed)
        : device(device)
        , speed(speed)
        , thread([this] { run(); })
    {
    }

    ~PacedBackend() override
    {
        {
            std::lock_guard guard(device.lock);
            closing = true;
            device.changed.notify_all();
        }
        thread.join();
    }

private:
    void run()
    {
        const WAVEFORMATEX& format = device.format();
        const double frames_per_ms = format.nSamplesPerSec * speed / 1e3;
        const double round_frames = std::max(1.0, frames_per_ms * 100);
        // Each round plays at most 100 ms of sound at real time, so completions are spread out.
        const size_t chunk_frames = std::max<size_t>(1, format.nSamplesPerSec / 10 * std::max(1.0, speed));
        std::vector<uint8_t> scratch(std::min<size_t>(chunk_frames, 1 << 20) * format.nBlockAlign);
        const size_t chunk_bytes = scratch.size() / format.nBlockAlign * format.nBlockAlign;

        std::unique_lock guard(device.lock);
        uint64_t seen_changes = ~uint64_t {};
        uint64_t anchor_ms = 0;
        double consumed_since_anchor = 0;
        while (!closing) {
            if (device.is_paused_locked() || !device.has_queued_locked()) {
                device.changed.wait(guard, [&] {
                    return closing || (!device.is_paused_locked() && device.has_queued_locked());
                });
                seen_changes = ~uint64_t {};
                continue;
            }
            if (seen_changes != device.change_count_locked()) {
                // After an underrun, a pause or a reset, time counts afresh from when the sound
                // became playable: no burst to catch up.
                if (seen_changes == ~uint64_t {} || consumed_since_anchor == 0) {
                    anchor_ms = device.playable_since_locked();
                    consumed_since_anchor = 0;
                }
                seen_changes = device.change_count_locked();
            }
            const double due = (cehost::clock_ms() - anchor_ms) * frames_per_ms - consumed_since_anchor;
            // Once everything due is played, the next round waits for 100 ms of the clock, so an
            // output in real time wakes 10 times a second, not once per frame; the six queued
            // buffers hold 1.2 s.
            if (due < 1) {
                const uint64_t changes = device.change_count_locked();
                const auto wait_ms = static_cast<uint64_t>(std::max(1.0, std::ceil((round_frames - due) / frames_per_ms)));
                cehost::wait_for_clock(guard, device.changed, cehost::clock_ms() + wait_ms,
                                       [&] { return closing || device.change_count_locked() != changes; });
                continue;
            }
            const size_t bytes = std::min(chunk_bytes, static_cast<size_t>(due) * format.nBlockAlign);
            const size_t done = device.consume_locked(scratch.data(), bytes);
            consumed_since_anchor += static_cast<double>(done / format.nBlockAlign);
            // Let the worker refill and the GUI thread read the position between rounds.
            guard.unlock();
            std::this_thread::yield();
            guard.lock();
        }
    }

    WaveDevice& device;
    double speed {};
    bool closing { false };
    std::thread thread;
};

}

std::unique_ptr<WaveBackend> open_paced_backend(WaveDevice& device, double speed)
{
    return std::make_unique<PacedBackend>(device, speed);
}

}
