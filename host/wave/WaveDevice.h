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

    // The back end's side, with `lock` held: copies up to `bytes` bytes (whole frames) of queued
    // sound into `out` after the volume and completes the buffers it finishes. Nothing while paused.
    size_t consume_locked(uint8_t* out, size_t bytes);
    bool is_paused_locked() const { return paused; }
    bool has_queued_locked() const { return !queue.empty(); }
    // Bumped by every write, pause, restart and reset, so that a back end sees the queue change.
    uint64_t change_count_locked() const { return changes; }
    // The host clock when sound last became playable: a write to an empty queue, or a restart.
    uint64_t playable_since_locked() const { return playable_since; }

    std::mutex lock;
    std::condition_variable changed;

private:
    void complete_front_locked();
    void apply_volume(uint8_t* bytes, size_t count) const;

    HWAVEOUT device_handle {};
    WAVEFORMATEX device_format {};
    DWORD thread_id {};
    WavRecorder* recorder {};
    std::deque<WAVEHDR*> queue;
    size_t front_offset {};
    uint64_t played {};
    bool paused { false };
    DWORD current_volume { 0xFFFFFFFF };
    uint64_t changes {};
    uint64_t playable_since {};
};

}
