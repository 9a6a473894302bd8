#pragma once
// One open waveform output: the queue of written buffers, the played position, pause and volume.
// An output back end (SDL's callback or a paced thread) drains the queue through `consume`; every
// completion is posted to the thread named at the open, in submission order, and a buffer is never
// touched after its completion has been posted.
#include <windows.h>
#include <mmsystem.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace host::wave {

class WaveBackend;
class WavRecorder;

class WaveDevice {
public:
    WaveDevice(HWAVEOUT handle, const WAVEFORMATEX& format, DWORD thread_id, WavRecorder* recorder);

    HWAVEOUT handle() const { return device_handle; }
    const WAVEFORMATEX& format() const { return device_format; }

    MMRESULT write(WAVEHDR* header);
    void pause();
    void restart();
    // Returns every queued buffer, in order, before it returns.
    void reset();
    bool has_queued();
    DWORD played_frames();
    void set_volume(DWORD volume);
    DWORD volume();
    void post(UINT message, LPARAM lparam = 0);

    // The back end whose position counts too; cleared (under `lock`) before the back end goes.
    void set_backend_locked(WaveBackend* owner) { backend = owner; }

    // The back end's side, with `lock` held: copies up to `bytes` bytes (whole frames) of queued
    // sound into `out` after the volume and completes the buffers it finishes. Nothing while paused.
    // A null `out` plays the sound unheard: nothing is copied, and nothing recorded.
    size_t consume_locked(uint8_t* out, size_t bytes) { return paused ? 0 : take_locked(out, bytes); }
    // The same while paused: for the sound a paced back end owes from before the pause.
    size_t consume_paused_locked(uint8_t* out, size_t bytes) { return take_locked(out, bytes); }
    bool is_paused_locked() const { return paused; }
    bool records_locked() const { return recorder != nullptr; }
    bool has_queued_locked() const { return !queue.empty(); }
    // Frames still to play before the front buffer completes; 0 when nothing is queued.
    size_t front_frames_left_locked() const;
    // Bumped by a write to an empty queue, a pause, a restart and a reset: whatever changes when a
    // back end's next sound is due. A write behind queued buffers does not, so a back end waiting
    // for the front buffer to end is not woken for it.
    uint64_t change_count_locked() const { return changes; }
    // The host clock when sound last became playable: a write to an empty queue, or a restart.
    uint64_t playable_since_locked() const { return playable_since; }
    // The host clock when the device was paused.
    uint64_t paused_since_locked() const { return paused_since; }

    std::mutex lock;
    std::condition_variable changed;

private:
    void note_change_locked();
    size_t take_locked(uint8_t* out, size_t bytes);
    void complete_front_locked();
    void apply_volume(uint8_t* bytes, size_t count) const;

    HWAVEOUT device_handle {};
    WAVEFORMATEX device_format {};
    DWORD thread_id {};
    WavRecorder* recorder {};
    WaveBackend* backend {};
    std::deque<WAVEHDR*> queue;
    size_t front_offset {};
    uint64_t played {};
    bool paused { false };
    DWORD current_volume { 0xFFFFFFFF };
    uint64_t changes {};
    uint64_t playable_since {};
    uint64_t paused_since {};
};

}
