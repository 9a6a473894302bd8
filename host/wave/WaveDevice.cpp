/*
 * Keeps the queue of one open output and hands its sound to whatever drains it. Buffers enter at
 * the back through write; take_locked copies whole frames from the front, scales them, counts them
 * as played and passes them to the recorder; complete_front_locked gives each finished buffer
 * back, for reset as well. Methods named _locked expect the caller to hold the device's lock,
 * which is not recursive, while write, pause, restart, reset and the volume and position calls
 * take it themselves.
 */
#include "host/wave/WaveDevice.h"

#include "host/kernel/HostClock.h"
#include "host/wave/WaveBackend.h"
#include "host/wave/WavRecorder.h"

#include <algorithm>
#include <cstring>

namespace host::wave {

WaveDevice::WaveDevice(HWAVEOUT handle, const WAVEFORMATEX& format, DWORD thread_id, WavRecorder* recorder)
    : device_handle(handle)
    , device_format(format)
    , thread_id(thread_id)
    , recorder(recorder)
{
}

void WaveDevice::post(UINT message, LPARAM lparam)
{
    // A worker that has already ended has no queue; the notice is then dropped, as on the device.
    PostThreadMessageW(thread_id, message, reinterpret_cast<WPARAM>(device_handle), lparam);
}

MMRESULT WaveDevice::write(WAVEHDR* header)
{
    std::lock_guard guard(lock);
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    // A header may stand in the queue only once; the flag stays set until complete_front_locked
    // clears it.
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    const bool was_empty = queue.empty();
    if (was_empty)
        playable_since = cehost::clock_ms();
    queue.push_back(header);
    // A buffer with no whole frame completes as soon as it reaches the front.
    while (!queue.empty() && front_offset == 0
           && queue.front()->dwBufferLength < device_format.nBlockAlign)
        complete_front_locked();
    // Behind a queued buffer, nothing the back end waits for has changed: waking it for every
    // refill would double the wake-ups of real-time playing.
    if (was_empty) {
        note_change_locked();
    }
    return MMSYSERR_NOERROR;
}

// The back end is called with the device's lock held, so its changed_locked must not take that
// lock again. The pointer is null until the open attaches a back end and again once the close
// detaches it.
void WaveDevice::note_change_locked()
{
    ++changes;
    changed.notify_all();
    if (backend)
        backend->changed_locked();
}

// The flags are final before the notice goes out, because the receiving thread may reuse or free
// the header at once. front_offset belongs to the front buffer alone, so it starts again at 0 for
// the next one.
void WaveDevice::complete_front_locked()
{
    WAVEHDR* header = queue.front();
    queue.pop_front();
    front_offset = 0;
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    post(MM_WOM_DONE, reinterpret_cast<LPARAM>(header));
}

// With 4-byte frames, a 10-byte buffer and room for 6 bytes, the first call takes 4 and leaves
// front_offset at 4; the next takes 4 more, reaches usable = 8 and completes the buffer.
size_t WaveDevice::take_locked(uint8_t* out, size_t bytes)
{
    const size_t frame = device_format.nBlockAlign;
    size_t done = 0;
    while (!queue.empty() && bytes - done >= frame) {
        WAVEHDR* header = queue.front();
        // A trailing part frame of a buffer is never played.
        size_t usable = header->dwBufferLength / frame * frame;
        size_t take = std::min(usable - front_offset, (bytes - done) / frame * frame);
        if (take > 0 && out) {
            std::memcpy(out + done, header->lpData + front_offset, take);
            apply_volume(out + done, take);
        }
        front_offset += take;
        done += take;
        played += take / frame;
        if (front_offset >= usable)
            complete_front_locked();
    }
    // The loop above stops when the request is full, so a buffer without a whole frame that has
    // just come to the front is completed here instead of waiting for the next call.
    while (!queue.empty() && queue.front()->dwBufferLength < frame)
        complete_front_locked();
    if (recorder && out && done)
        recorder->append(out, done);
    return done;
}

// With 4-byte frames, a 4410-byte buffer holds 4408 usable bytes; at front_offset 8 that leaves
// 1100 frames.
size_t WaveDevice::front_frames_left_locked() const
{
    if (queue.empty())
        return 0;
    const size_t frame = device_format.nBlockAlign;
    return (queue.front()->dwBufferLength / frame * frame - front_offset) / frame;
}

// The low word is the left gain and the high word the right, 0xFFFF being full. The right gain
// goes to the second channel only. At gain 0x8000 a 16-bit sample of 1000 becomes 1000 * 32768 /
// 65535 = 500; even -32768 * 65535 fits in a 32-bit int.
void WaveDevice::apply_volume(uint8_t* bytes, size_t count) const
{
    if (current_volume == 0xFFFFFFFF)
        return;
    const uint32_t left = current_volume & 0xFFFF;
    const uint32_t right = current_volume >> 16;
    const int channels = device_format.nChannels;
    if (device_format.wBitsPerSample == 8) {
        for (size_t i = 0; i < count; ++i) {
            uint32_t gain = (channels > 1 && i % channels == 1) ? right : left;
            // 8-bit samples are unsigned around 128, so they are centred on zero first: at gain
            // 0x8000, 228 becomes 100, then 50, then 178.
            int value = (bytes[i] - 128) * static_cast<int>(gain) / 0xFFFF;
            bytes[i] = static_cast<uint8_t>(value + 128);
        }
        return;
    }
    for (size_t i = 0; i + 1 < count; i += 2) {
        uint32_t gain = (channels > 1 && (i / 2) % channels == 1) ? right : left;
        int value = static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
        value = value * static_cast<int>(gain) / 0xFFFF;
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
        bytes[i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
}

void WaveDevice::pause()
{
    std::lock_guard guard(lock);
    // A second pause keeps the time of the first.
    if (!paused)
        paused_since = cehost::clock_ms();
    paused = true;
    note_change_locked();
}

void WaveDevice::restart()
{
    std::lock_guard guard(lock);
    if (paused)
        playable_since = cehost::clock_ms();
    paused = false;
    note_change_locked();
}

void WaveDevice::reset()
{
    std::lock_guard guard(lock);
    while (!queue.empty())
        complete_front_locked();
    played = 0;
    note_change_locked();
}

bool WaveDevice::has_queued()
{
    std::lock_guard guard(lock);
    return !queue.empty();
}

DWORD WaveDevice::played_frames()
{
    std::lock_guard guard(lock);
    size_t ahead = backend ? backend->frames_played_ahead_locked() : 0;
    if (ahead > 0) {
        // Never past the frames written.
        size_t queued = 0;
        const size_t frame = device_format.nBlockAlign;
        for (const WAVEHDR* header : queue)
            queued += header->dwBufferLength / frame;
        // Two buffers of 100 frames with 30 of the first already taken allow at most 170 frames
        // ahead.
        ahead = std::min(ahead, queued - front_offset / frame);
    }
    return static_cast<DWORD>(played + ahead);
}

void WaveDevice::set_volume(DWORD volume)
{
    std::lock_guard guard(lock);
    current_volume = volume;
    // Noted under the lock that take_locked appends under, so a change falls between two of this
    // device's blocks, not inside one.
    if (recorder)
        recorder->note_volume(volume & 0xFFFF, volume >> 16);
}

DWORD WaveDevice::volume()
{
    std::lock_guard guard(lock);
    return current_volume;
}

}
