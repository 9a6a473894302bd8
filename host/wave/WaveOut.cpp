// The waveOut functions over the host's devices. Handles are numbers that are never reused, so a
// late notice of a closed device can always be told from the open one's.
#include "host/wave/WaveBackend.h"
#include "host/wave/WaveDevice.h"
#include "host/wave/WaveSettings.h"
#include "host/wave/WavRecorder.h"

#include <windows.h>
#include <mmsystem.h>

#include <map>
#include <memory>
#include <mutex>

namespace host::wave {

namespace {

// Members are destroyed in reverse order, so the back end, which was made over a reference to the
// device, goes before the device does.
struct OpenDevice {
    std::unique_ptr<WaveDevice> device;
    std::unique_ptr<WaveBackend> backend;
};

// Guards the table, the last handle, the recorder and its path. Each device's own state is under
// that device's lock instead.
std::mutex table_lock;
// Shared ownership keeps an entry alive for a call that has already found it while another thread
// closes the handle.
std::map<uintptr_t, std::shared_ptr<OpenDevice>> table;
uintptr_t last_handle {};
// Outlives the devices that use it, so closing and reopening with the same path goes on in the
// same recording.
std::unique_ptr<WavRecorder> recorder;
std::string recorder_path;

// Null for a handle that was never opened or is already closed; the callers answer that with
// MMSYSERR_INVALHANDLE.
std::shared_ptr<OpenDevice> find(HWAVEOUT handle)
{
    std::lock_guard guard(table_lock);
    auto found = table.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.end() ? nullptr : found->second;
}

// The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs a block align
// of 4 and 176400 bytes per second. A format that passes has a block align of at least 1 and a
// nonzero rate, which the divisions by them here and in WaveDevice rely on.
bool playable(const WAVEFORMATEX& format)
{
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels >= 1 && format.nChannels <= 8
        && (format.wBitsPerSample == 8 || format.wBitsPerSample == 16)
        && format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 && format.nSamplesPerSec >= 1000
        && format.nSamplesPerSec <= 192000 && format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

WavRecorder* recorder_for(const std::string& path)
{
    std::lock_guard guard(table_lock);
    if (!recorder || recorder_path != path) {
        // The old recorder is destroyed before the new one is built, so two never exist together.
        recorder.reset();
        recorder = std::make_unique<WavRecorder>(path);
        recorder_path = path;
    }
    return recorder.get();
}

// An explicit sdl sink returns null when SDL fails, and the open then reports no driver; only the
// automatic sink falls back to the paced back end. The wav sink is paced too, its recorder having
// been given to the device already.
std::unique_ptr<WaveBackend> open_backend(WaveDevice& device, const WaveSettings& settings)
{
    switch (settings.sink) {
    case WaveSettings::Sink::sdl:
        return open_sdl_backend(device);
    case WaveSettings::Sink::null:
    case WaveSettings::Sink::wav:
        return open_paced_backend(device, settings.speed);
    case WaveSettings::Sink::automatic:
        break;
    }
    if (auto backend = open_sdl_backend(device))
        return backend;
    return open_paced_backend(device, settings.speed);
}

}

}

using namespace host::wave;

// The settings are read again at each open, so a changed environment applies to the next device.
// Only thread callbacks or none are accepted. The steps run from the device to its back end, then
// the table entry, the caller's handle and last the open notice, so a thread that receives the
// notice can use the handle at once.
MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR, DWORD fdwOpen)
{
    if (!phwo || !pwfx)
        return MMSYSERR_INVALPARAM;
    if (uDeviceID != WAVE_MAPPER && uDeviceID != 0)
        return MMSYSERR_BADDEVICEID;
    DWORD callback = fdwOpen & CALLBACK_TYPEMASK;
    if (callback != CALLBACK_THREAD && callback != CALLBACK_NULL)
        return MMSYSERR_INVALFLAG;
    if (!playable(*pwfx))
        return WAVERR_BADFORMAT;

    WaveSettings settings = read_wave_settings();
    WavRecorder* wav = settings.sink == WaveSettings::Sink::wav ? recorder_for(settings.wav_path) : nullptr;
    uintptr_t number = 0;
    {
        std::lock_guard guard(table_lock);
        // Counting before use makes the first handle 1, so no open device has a null handle.
        number = ++last_handle;
    }
    auto handle = reinterpret_cast<HWAVEOUT>(number);
    DWORD thread = callback == CALLBACK_THREAD ? static_cast<DWORD>(dwCallback) : 0;
    auto entry = std::make_shared<OpenDevice>();
    entry->device = std::make_unique<WaveDevice>(handle, *pwfx, thread, wav);
    entry->backend = open_backend(*entry->device, settings);
    if (!entry->backend)
        return MMSYSERR_NODRIVER;
    {
        // The back end already exists and may be draining the device, so the pointer is set under
        // the lock.
        std::lock_guard guard(entry->device->lock);
        entry->device->set_backend_locked(entry->backend.get());
    }
    // Noted only after the back end has opened, so a failed open leaves no format in the log.
    if (wav)
        wav->note_format(pwfx->nChannels, pwfx->wBitsPerSample, static_cast<int>(pwfx->nSamplesPerSec));
    {
        std::lock_guard guard(table_lock);
        table[number] = entry;
    }
    *phwo = handle;
    entry->device->post(MM_WOM_OPEN);
    return MMSYSERR_NOERROR;
}

// A device with buffers still queued is refused; the caller resets it first, which empties the
// queue.
MMRESULT waveOutClose(HWAVEOUT hwo)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    if (entry->device->has_queued())
        return WAVERR_STILLPLAYING;
    {
        // Once the entry is out of the table, later calls with this handle fail in find.
        std::lock_guard guard(table_lock);
        table.erase(reinterpret_cast<uintptr_t>(hwo));
    }
    {
        // Detached first, so that a position query or a state change still under way on another
        // thread does not call into a back end being destroyed.
        std::lock_guard guard(entry->device->lock);
        entry->device->set_backend_locked(nullptr);
    }
    // Done without the device's lock: a destructor waiting for a thread that itself waits for that
    // lock would never return.
    entry->backend.reset();
    entry->device->post(MM_WOM_CLOSE);
    return MMSYSERR_NOERROR;
}

// The flags are under the device's lock because a completion changes them from the back end's
// side. An empty buffer may have a null data pointer.
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    if (!pwh || cbwh < sizeof(WAVEHDR) || (pwh->dwBufferLength && !pwh->lpData))
        return MMSYSERR_INVALPARAM;
    std::lock_guard guard(entry->device->lock);
    if (pwh->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    // Assigned, not added, so a done flag from an earlier use goes away too.
    pwh->dwFlags = WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// Refused while the buffer is queued. A header that was never prepared succeeds, and the done flag
// is kept.
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    if (!pwh || cbwh < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard guard(entry->device->lock);
    if (pwh->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    pwh->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// Only the handle and the header's size are checked here; whether it is prepared or already queued
// is decided in WaveDevice::write, under the lock.
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    if (!pwh || cbwh < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    return entry->device->write(pwh);
}

MMRESULT waveOutPause(HWAVEOUT hwo)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    entry->device->pause();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT hwo)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    entry->device->restart();
    return MMSYSERR_NOERROR;
}

// The done notices of all queued buffers are posted before this returns, and the position goes
// back to 0.
MMRESULT waveOutReset(HWAVEOUT hwo)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    entry->device->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT cbmmt)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    if (!pmmt || cbmmt < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    DWORD frames = entry->device->played_frames();
    const WAVEFORMATEX& format = entry->device->format();
    switch (pmmt->wType) {
    case TIME_BYTES:
        pmmt->u.cb = frames * format.nBlockAlign;
        break;
    case TIME_MS:
        // Widened to 64 bits because frames * 1000 would pass 32 bits after 4,294,967 frames,
        // about 97 seconds at 44100 Hz. 132300 frames at that rate give 3000 ms.
        pmmt->u.ms = static_cast<DWORD>(uint64_t { frames } * 1000 / format.nSamplesPerSec);
        break;
    default:
        // Other kinds are not kept; the device answers in samples, and says so.
        pmmt->wType = TIME_SAMPLES;
        pmmt->u.sample = frames;
        break;
    }
    return MMSYSERR_NOERROR;
}

// Applies to sound taken from the queue after the call; what the back end has already taken keeps
// its old volume.
MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    entry->device->set_volume(dwVolume);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT hwo, LPDWORD pdwVolume)
{
    auto entry = find(hwo);
    if (!entry)
        return MMSYSERR_INVALHANDLE;
    if (!pdwVolume)
        return MMSYSERR_INVALPARAM;
    *pdwVolume = entry->device->volume();
    return MMSYSERR_NOERROR;
}
