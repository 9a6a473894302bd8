// The machine's sound output. SDL's callback thread drains the device queue; what the queue cannot
// supply is played as silence.
//
// Closing an SDL device plays out about three periods of sound first (69 to 384 ms), and the
// program closes from its output worker under a lock that its GUI thread waits for, at every stop
// and track change. So a closed waveform device leaves its SDL device open and paused, and the next
// open in the same format (mostly the next track) takes it at once; one in another format has it
// closed on a thread of its own. Some drivers open one device at a time: an open that fails while a
// close is under way waits for it and tries again.
#include "host/wave/WaveBackend.h"
#include "host/wave/WaveDevice.h"

#include <SDL.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace host::wave {

namespace {

bool init_sdl_audio()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    return ready;
}

// One open SDL device, fed by the waveform device attached to it, or silent and paused.
class SdlOutput {
public:
    explicit SdlOutput(const WAVEFORMATEX& format)
        : format(format)
    {
    }

    bool open()
    {
        SDL_AudioSpec want {};
        want.freq = static_cast<int>(format.nSamplesPerSec);
        want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.nChannels);
        want.samples = 1024;
        want.callback = &SdlOutput::callback;
        want.userdata = this;
        SDL_AudioSpec have {};
        // No changes allowed: SDL converts to whatever the card takes.
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        silence = have.silence;
        return id != 0;
    }

    // Closing waits for a running callback, which may hold the device lock, so it is called
    // without that lock.
    ~SdlOutput()
    {
        if (id)
            SDL_CloseAudioDevice(id);
    }

    bool plays(const WAVEFORMATEX& other) const
    {
        return other.nChannels == format.nChannels && other.wBitsPerSample == format.wBitsPerSample
            && other.nSamplesPerSec == format.nSamplesPerSec;
    }

    // Null detaches: once this returns, the callback no longer looks at the device.
    void attach(WaveDevice* device)
    {
        {
            std::lock_guard guard(lock);
            fed_by = device;
        }
        SDL_PauseAudioDevice(id, device ? 0 : 1);
    }

private:
    static void callback(void* userdata, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlOutput*>(userdata);
        size_t done = 0;
        {
            std::lock_guard guard(self->lock);
            if (WaveDevice* device = self->fed_by) {
                std::lock_guard device_guard(device->lock);
                done = device->consume_locked(stream, static_cast<size_t>(length));
            }
        }
        std::memset(stream + done, self->silence, static_cast<size_t>(length) - done);
    }

    WAVEFORMATEX format {};
    SDL_AudioDeviceID id {};
    Uint8 silence {};
    // Guards `fed_by`; taken before the device's lock.
    std::mutex lock;
    WaveDevice* fed_by {};
};

// The SDL device kept for the next open, and the closes under way. Made after SDL is loaded, so
// it goes, closing what it holds, before the library does.
class Outputs {
public:
    ~Outputs()
    {
        std::unique_lock guard(lock);
        if (kept)
            closing.push_back(std::move(kept));
        ending = true;
        changed.notify_all();
        guard.unlock();
        if (closer.joinable())
            closer.join();
    }

    std::unique_ptr<SdlOutput> open(const WAVEFORMATEX& format)
    {
        {
            std::lock_guard guard(lock);
            if (kept && kept->plays(format))
                return std::move(kept);
            if (kept)
                close_locked(std::move(kept));
        }
        auto output = std::make_unique<SdlOutput>(format);
        if (output->open())
            return output;
        {
            std::unique_lock guard(lock);
            if (closing.empty() && !busy)
                return nullptr;
            changed.wait(guard, [&] { return closing.empty() && !busy; });
        }
        output = std::make_unique<SdlOutput>(format);
        return output->open() ? std::move(output) : nullptr;
    }

    void keep(std::unique_ptr<SdlOutput> output)
    {
        std::lock_guard guard(lock);
        if (kept)
            close_locked(std::move(kept));
        kept = std::move(output);
    }

private:
    void close_locked(std::unique_ptr<SdlOutput> output)
    {
        closing.push_back(std::move(output));
        if (!closer.joinable())
            closer = std::thread([this] { run(); });
        changed.notify_all();
    }

    void run()
    {
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return ending || !closing.empty(); });
            if (closing.empty())
                return;
            std::unique_ptr<SdlOutput> output = std::move(closing.front());
            closing.pop_front();
            busy = true;
            guard.unlock();
            output.reset();
            guard.lock();
            busy = false;
            changed.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    std::unique_ptr<SdlOutput> kept;
    std::deque<std::unique_ptr<SdlOutput>> closing;
    bool busy { false };
    bool ending { false };
    std::thread closer;
};

Outputs& outputs()
{
    static Outputs instance;
    return instance;
}

class SdlBackend final : public WaveBackend {
public:
    SdlBackend(WaveDevice& device, std::unique_ptr<SdlOutput> output)
        : output(std::move(output))
    {
        this->output->attach(&device);
    }

    ~SdlBackend() override
    {
        output->attach(nullptr);
        outputs().keep(std::move(output));
    }

private:
    std::unique_ptr<SdlOutput> output;
};

}

std::unique_ptr<WaveBackend> open_sdl_backend(WaveDevice& device)
{
    if (!init_sdl_audio())
        return nullptr;
    std::unique_ptr<SdlOutput> output = outputs().open(device.format());
    if (!output)
        return nullptr;
    return std::make_unique<SdlBackend>(device, std::move(output));
}

}
