// Consumes the queue at the format's rate times the speed, measured on the host clock, so that
// headless runs and tests play whole files in a fraction of their length.
#include "host/wave/WaveBackend.h"
#include "host/kernel/HostClock.h"
#include "host/wave/WaveDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host::wave {

namespace {

class PacedBackend final : public WaveBackend {
public:
    PacedBackend(WaveDevice& device, double speed)
        : device(device)
        , frames_per_ms(device.format().nSamplesPerSec * speed / 1e3)
        , thread([this, speed] { run(speed); })
    {
    }

    ~PacedBackend() override
    {
        {
            std::lock_guard guard(device.lock);
            closing = true;
            device.changed.notify_all();
        }
        wake_word.fetch_add(1);
        wake_waiter();
        thread.join();
    }

    void changed_locked() override
    {
        wake_word.fetch_add(1);
        if (waiting)
            wake_waiter();
    }

    // The position moves with the clock between the rounds that take whole buffers.
    size_t frames_played_ahead_locked() const override
    {
        if (!timing)
            return 0;
        const uint64_t now = device.is_paused_locked() ? device.paused_since_locked() : cehost::clock_ms();
        return static_cast<size_t>(std::max(0.0, due_at(now)));
    }

private:
    // Frames the clock says have played since the anchor and are not yet taken from the queue.
    double due_at(uint64_t now_ms) const
    {
        return now_ms > anchor_ms ? (now_ms - anchor_ms) * frames_per_ms - consumed_since_anchor : 0;
    }

    void run(double speed)
    {
        const WAVEFORMATEX& format = device.format();
        // A recording sink copies at most 100 ms of sound at real time at once, letting the lock go
        // in between.
        const size_t chunk_frames = std::max<size_t>(1, format.nSamplesPerSec / 10 * std::max(1.0, speed));
        std::vector<uint8_t> scratch(std::min<size_t>(chunk_frames, 1 << 20) * format.nBlockAlign);
        const size_t chunk_bytes = scratch.size() / format.nBlockAlign * format.nBlockAlign;
        const double round_frames = std::max(1.0, frames_per_ms * 100);
        std::unique_lock guard(device.lock);

        // Takes what the clock says is due at `now()`, a chunk at a time.
        auto play_due = [&](auto now, bool before_pause) {
            double due = due_at(now());
            while (due >= 1 && device.has_queued_locked() && !closing) {
                // Only a recording sink needs the samples; the null sink completes buffers uncopied.
                uint8_t* out = device.records_locked() ? scratch.data() : nullptr;
                const size_t due_bytes = static_cast<size_t>(due) * format.nBlockAlign;
                const size_t bytes = out ? std::min(chunk_bytes, due_bytes) : due_bytes;
                const size_t done = before_pause ? device.consume_paused_locked(out, bytes)
                                                 : device.consume_locked(out, bytes);
                if (done == 0)
                    break;
                consumed_since_anchor += static_cast<double>(done / format.nBlockAlign);
                due = due_at(now());
                if (due < 1 || !device.has_queued_locked())
                    break;
                // Let the worker refill and the GUI thread read the position between copies. After
                // the last one the round goes straight back to its wait, which lets the lock go: a
                // yield there would only wake the worker early into a lock still held.
                guard.unlock();
                std::this_thread::yield();
                guard.lock();
                due = due_at(now());
            }
        };

        uint64_t seen_changes {};
        while (!closing) {
            if (device.is_paused_locked() || !device.has_queued_locked()) {
                // What was due before the pause has been heard: the position stops where it was asked to.
                if (timing && device.is_paused_locked())
                    play_due([&] { return device.paused_since_locked(); }, true);
                timing = false;
                device.changed.wait(guard, [&] {
                    return closing || (!device.is_paused_locked() && device.has_queued_locked());
                });
                continue;
            }
            // After an underrun, a pause or a reset, time counts afresh from when the sound became
            // playable: no burst to catch up.
            if (!timing || anchor_ms != device.playable_since_locked()
                || (seen_changes != device.change_count_locked() && consumed_since_anchor == 0)) {
                anchor_ms = device.playable_since_locked();
                consumed_since_anchor = 0;
                timing = true;
            }
            seen_changes = device.change_count_locked();
            // One reading of the clock for what is due and for the wait: a clock moved between
            // two readings would put the wait's end past the sound it waits for.
            const uint64_t now = cehost::clock_ms();
            const double due = due_at(now);
            // Rounds end with buffers: in real time the null sink wakes once for each buffer it
            // completes, and the worker once for its refill. A recording sink also ends a round
            // after 100 ms of the clock, so its file keeps up with what is heard.
            double left = std::max<double>(1, static_cast<double>(device.front_frames_left_locked()));
            if (device.records_locked())
                left = std::min(left, round_frames);
            if (due < left) {
                const uint64_t changes = device.change_count_locked();
                const auto wait_ms = static_cast<uint64_t>(std::max(1.0, std::ceil((left - due) / frames_per_ms)));
                if (cehost::clock_is_manual()) {
                    cehost::wait_for_clock(guard, device.changed, now + wait_ms,
                                           [&] { return closing || device.change_count_locked() != changes; });
                    continue;
                }
                // The lock is let go for the wait instead of being waited with: a condition variable
                // takes it back marked as contended, and letting it go then costs a futex call of
                // its own, once a buffer. A change wakes the wait early; one from before it only
                // makes the round look again.
                wait_outside_lock(guard, wait_ms);
                continue;
            }
            play_due([] { return cehost::clock_ms(); }, false);
        }
    }

    // Sleeps up to `ms` with the lock let go, unless a change comes first; one that came since
    // the lock was taken ends the wait at once.
    void wait_outside_lock(std::unique_lock<std::mutex>& guard, uint64_t ms)
    {
        const uint32_t seen = wake_word.load();
        waiting = true;
        guard.unlock();
        const timespec timeout { static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000 };
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&wake_word), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
        guard.lock();
        waiting = false;
    }

    void wake_waiter()
    {
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&wake_word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }

    WaveDevice& device;
    double frames_per_ms {};
    bool closing { false };
    // Under the device's lock: whether the clock runs for the queue, from when, and what it took.
    bool timing { false };
    uint64_t anchor_ms {};
    double consumed_since_anchor {};
    // Moved at every change of the device and at the close, for the real clock's wait, which is
    // on the kernel's futex of this word; `waiting` is under the device's lock.
    std::atomic<uint32_t> wake_word { 0 };
    bool waiting { false };
    std::thread thread;
};

}

std::unique_ptr<WaveBackend> open_paced_backend(WaveDevice& device, double speed)
{
    return std::make_unique<PacedBackend>(device, speed);
}

}
