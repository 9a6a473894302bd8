// The machine's sound output. SDL's callback thread drains the device queue; what the queue cannot
// supply is played as silence.
#include "host/wave/WaveBackend.h"
#include "host/wave/WaveDevice.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

namespace host::wave {

namespace {

bool init_sdl_audio()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    return ready;
}

class SdlBackend final : public WaveBackend {
public:
    explicit SdlBackend(WaveDevice& device)
        : device(device)
    {
    }

    bool open()
    {
        const WAVEFORMATEX& format = device.format();
        SDL_AudioSpec want {};
        want.freq = static_cast<int>(format.nSamplesPerSec);
        want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.nChannels);
        want.samples = 1024;
        want.callback = &SdlBackend::callback;
        want.userdata = this;
        SDL_AudioSpec have {};
        // No changes allowed: SDL converts to whatever the card takes.
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0)
            return false;
        silence = have.silence;
        SDL_PauseAudioDevice(id, 0);
        return true;
    }

    ~SdlBackend() override
    {
        // Closing waits for a running callback, which may hold the device lock, so it is called
        // without that lock.
        if (id)
            SDL_CloseAudioDevice(id);
    }

private:
    static void callback(void* userdata, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlBackend*>(userdata);
        size_t done = 0;
        {
            std::lock_guard guard(self->device.lock);
            done = self->device.consume_locked(stream, static_cast<size_t>(length));
        }
        std::memset(stream + done, self->silence, static_cast<size_t>(length) - done);
    }

    WaveDevice& device;
    SDL_AudioDeviceID id {};
    Uint8 silence {};
};

}

std::unique_ptr<WaveBackend> open_sdl_backend(WaveDevice& device)
{
    if (!init_sdl_audio())
        return nullptr;
    auto backend = std::make_unique<SdlBackend>(device);
    if (!backend->open())
        return nullptr;
    return backend;
}

}
