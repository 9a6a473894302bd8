#include "audio/output/PlayerPCMImpl.h"

#include "audio/output/PlayerPCM.h"
#include "base/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

PlayerPCMImpl::PlayerPCMImpl(PlayerPCM& owner)
    : owner(owner)
{
    started = start();
    // Raised from here rather than from the worker: the handle is stored once start returns.
    if (started)
        set_priority(1);
}

PlayerPCMImpl::~PlayerPCMImpl()
{
    if (started) {
        // A stop posted before the worker has its queue would be lost, and the join would wait forever.
        queue_ready.wait();
        request_stop();
        PostThreadMessageW(id(), WM_USER, 0, 0);
        join();
    }
}

bool PlayerPCMImpl::post_command()
{
    if (!started)
        return false;
    queue_ready.wait();
    const unsigned number = commands_posted.fetch_add(1) + 1;
    if (!PostThreadMessageW(id(), WM_USER, 0, 0))
        return false;
    while (static_cast<int>(commands_handled.load() - number) < 0)
        command_handled.wait();
    return true;
}

void PlayerPCMImpl::run()
{
    MSG message {};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    queue_ready.set();
    while (!stop_requested()) {
        // 0 is the quit message; -1 an error that would only repeat.
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        switch (message.message) {
        case MM_WOM_OPEN:
            on_open(message);
            break;
        case MM_WOM_DONE:
            on_done(message);
            break;
        case MM_WOM_CLOSE:
            on_close(message);
            break;
        case WM_USER:
            command();
            break;
        default:
            break;
        }
    }
    ScopedLock guard(owner.lock());
    if (device) {
        waveOutReset(device);
        waveOutClose(device);
    }
}

void PlayerPCMImpl::on_open(const MSG& message)
{
    const unsigned generation = play_generation.load();
    ScopedLock guard(owner.lock());
    if (reinterpret_cast<HWAVEOUT>(message.wParam) != device)
        return;
    apply_volume();
    refill(generation);
}

void PlayerPCMImpl::on_done(const MSG& message)
{
    const unsigned generation = play_generation.load();
    ScopedLock guard(owner.lock());
    // A buffer of a device closed before: it was returned when that device was reset.
    if (reinterpret_cast<HWAVEOUT>(message.wParam) != device)
        return;
    auto* header = reinterpret_cast<WAVEHDR*>(message.lParam);
    header->dwUser = 0;
    waveOutUnprepareHeader(device, header, sizeof(WAVEHDR));
    measure_levels(header);
    refill(generation);
}

void PlayerPCMImpl::on_close(const MSG& message)
{
    ScopedLock guard(owner.lock());
    if (reinterpret_cast<HWAVEOUT>(message.wParam) != device || state != draining)
        return;
    reset_device();
    finished_generation = drain_generation;
}

void PlayerPCMImpl::refill(unsigned generation)
{
    // A requested stop has not reached the command step yet: what a fill pulled now would go to
    // a device that the step then resets, and a restart would lose it.
    if (state == playing && !stop_play_requested.load() && !fill_buffers())
        start_draining(generation);
    if (state == draining && is_drained() && device && !close_issued) {
        close_issued = true;
        waveOutClose(device);
    }
}

void PlayerPCMImpl::start_draining(unsigned generation)
{
    state = draining;
    drain_generation = generation;
}

void PlayerPCMImpl::command()
{
    const unsigned seen = commands_posted.load();
    const unsigned generation = play_generation.load();
    ScopedLock guard(owner.lock());
    const bool play = play_requested.load();
    // A stop and a play seen together (a track change, a restart): whatever the old device still
    // holds is of the old upstream, so the device starts afresh from the new one.
    if (play && stop_play_requested.load()) {
        stop_play_requested = false;
        if (state != idle)
            reset_device();
        pending = {};
    }
    if (play && state == idle) {
        if (pending.empty()) {
            pending = pull_pending();
            written += pending.frames();
        }
        if (!pending.empty()) {
            device_channels = pending.channels;
            device_bits = pending.bits_per_sample;
            device_rate = pending.sample_rate;
            state = playing;
            open_device(generation);
        } else if (queued_headers() == 0) {
            finished_generation = generation;
        }
    } else if (!play && state != idle) {
        // Silent at once, also while the end of the data drains.
        start_draining(generation);
        if (!close_issued)
            waveOutReset(device);
        pending = {};
    }
    const bool pause = pause_requested.load();
    if (pause && !device_paused && device) {
        waveOutPause(device);
        device_paused = true;
    } else if (!pause && device_paused) {
        waveOutRestart(device);
        device_paused = false;
    }
    if (seen != commands_handled.load()) {
        sounding = state != idle;
        commands_handled = seen;
        command_handled.set();
    }
}

PCMBlock PlayerPCMImpl::pull_pending()
{
    return owner.pull_upstream(pull_frames);
}

void PlayerPCMImpl::open_device(unsigned generation)
{
    if (device)
        return;
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(device_channels);
    format.nSamplesPerSec = static_cast<DWORD>(device_rate);
    format.wBitsPerSample = static_cast<WORD>(device_bits);
    format.nBlockAlign = static_cast<WORD>(device_bits * device_channels / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    HWAVEOUT opened {};
    // A format the device refuses ends the track at once, so the player can go on to the next
    // instead of waiting in silence for a stop.
    if (device_channels < 1 || device_channels > 0xFFFF || device_bits < 1 || device_bits > 0xFFFF || device_rate < 1
        || waveOutOpen(&opened, WAVE_MAPPER, &format, GetCurrentThreadId(), reinterpret_cast<DWORD_PTR>(this),
                       CALLBACK_THREAD)
            != MMSYSERR_NOERROR) {
        state = idle;
        device_channels = device_bits = device_rate = 0;
        pending = {};
        play_requested = false;
        finished_generation = generation;
        return;
    }
    device = opened;
    close_issued = false;
    const int64_t bytes = int64_t { format.nBlockAlign } * (int64_t { device_rate } * buffer_milliseconds / 1000);
    if (bytes != buffer_bytes) {
        buffer_bytes = static_cast<int>(bytes);
        for (auto& buffer : buffers)
            buffer.assign(static_cast<size_t>(buffer_bytes), 0);
    }
    for (WAVEHDR& header : headers)
        header.dwUser = 0;
    // The block already pulled to learn the format is played by this device too.
    written = pending.frames();
}

bool PlayerPCMImpl::matches_device(const PCMBlock& block) const
{
    return block.channels == device_channels && block.bits_per_sample == device_bits
        && block.sample_rate == device_rate;
}

bool PlayerPCMImpl::fill_buffers()
{
    for (int i = 0; i < buffer_count; ++i) {
        WAVEHDR& header = headers[i];
        if (header.dwUser)
            continue;
        header.lpData = buffers[i].data();
        header.dwBufferLength = 0;
        int left = buffer_bytes;
        while (left > 0) {
            if (pending.empty()) {
                pending = pull_pending();
                written += pending.frames();
                if (pending.empty())
                    break;
            }
            // Every block is checked, also one that starts a buffer: a new format never reaches
            // a buffer of the old one.
            if (!matches_device(pending))
                break;
            const int count = std::min(pending.data.length(), left);
            std::memcpy(header.lpData + header.dwBufferLength, pending.data.data(), static_cast<size_t>(count));
            header.dwBufferLength += static_cast<DWORD>(count);
            left -= count;
            pending.data = ByteBuffer(pending.data, count, pending.data.length() - count);
        }
        submit_buffer(header);
        if (left > 0)
            return false;
    }
    return true;
}

void PlayerPCMImpl::submit_buffer(WAVEHDR& header)
{
    header.dwUser = 1;
    header.dwFlags = 0;
    waveOutPrepareHeader(device, &header, sizeof(WAVEHDR));
    waveOutWrite(device, &header, sizeof(WAVEHDR));
}

void PlayerPCMImpl::reset_device()
{
    // A device still open (closed neither by the drain nor by a new play) is closed first, so its
    // buffers are returned before they are used again.
    if (device && !close_issued) {
        waveOutReset(device);
        waveOutClose(device);
    }
    for (WAVEHDR& header : headers) {
        if (header.dwUser) {
            header.dwUser = 0;
            waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
        }
    }
    state = idle;
    written = 0;
    peaks[0] = peaks[1] = 0;
    device_channels = device_bits = device_rate = 0;
    device = nullptr;
    close_issued = false;
    // The next device starts unpaused; the command step pauses it again if pause is requested.
    device_paused = false;
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
}

int PlayerPCMImpl::queued_headers() const
{
    return static_cast<int>(std::count_if(std::begin(headers), std::end(headers),
                                          [](const WAVEHDR& header) { return header.dwUser != 0; }));
}

bool PlayerPCMImpl::is_drained() const
{
    return state != playing && queued_headers() == 0;
}

void PlayerPCMImpl::apply_volume()
{
    if (!device)
        return;
    const auto n = static_cast<DWORD>(volume * 65535.0);
    waveOutSetVolume(device, n | n << 16);
}

namespace {

inline int magnitude16(const uint8_t* p)
{
    const int x = read_s16le(p);
    return x < 0 ? -x : x;
}

// The largest |x - bias| of `count` samples, each `stride` bytes after the last.
template <int Bits>
int peak_of(const uint8_t* p, int count, int stride)
{
    int peak = 0;
    for (int i = 0; i < count; ++i, p += stride)
        peak = std::max(peak, Bits == 16 ? magnitude16(p) : std::abs(*p - 128));
    return peak;
}

// Both peaks of 16-bit stereo in one pass, in runs of a fixed length, each of which the compiler
// turns whole into vector code (a loop of unknown length it leaves scalar at -O2); the frames after
// the last run are measured one by one.
void stereo16_peaks(const uint8_t* p, int frames, int& left, int& right)
{
    constexpr int run = 32;
    int l = 0, r = 0;
    int i = 0;
    for (; i + run <= frames; i += run) {
        const uint8_t* q = p + 4 * i;
        int run_l = 0, run_r = 0;
        for (int k = 0; k < run; ++k) {
            run_l = std::max(run_l, magnitude16(q + 4 * k));
            run_r = std::max(run_r, magnitude16(q + 4 * k + 2));
        }
        l = std::max(l, run_l);
        r = std::max(r, run_r);
    }
    for (; i < frames; ++i) {
        l = std::max(l, magnitude16(p + 4 * i));
        r = std::max(r, magnitude16(p + 4 * i + 2));
    }
    left = l;
    right = r;
}

}

void PlayerPCMImpl::measure_levels(const WAVEHDR* header)
{
    peaks[0] = peaks[1] = 0;
    const int frame_bytes = device_bits * device_channels / 8;
    if (!header || !header->lpData || header->dwBufferLength == 0 || frame_bytes == 0)
        return;
    const int frames = static_cast<int>(header->dwBufferLength) / frame_bytes;
    const auto* bytes = reinterpret_cast<const uint8_t*>(header->lpData);
    if (device_bits == 16 && device_channels == 2) {
        int left = 0, right = 0;
        stereo16_peaks(bytes, frames, left, right);
        peaks[0] = left / 32768.0;
        peaks[1] = right / 32768.0;
        return;
    }
    const int channels = std::min(device_channels, 2);
    for (int c = 0; c < channels; ++c) {
        if (device_bits == 16)
            peaks[c] = peak_of<16>(bytes + 2 * c, frames, frame_bytes) / 32768.0;
        else if (device_bits == 8)
            peaks[c] = peak_of<8>(bytes + c, frames, frame_bytes) / 128.0;
    }
    if (device_channels == 1)
        peaks[1] = peaks[0];
}
