/*
 * Turns two environment variables into wave settings, keeping the default for whatever is unset or
 * not understood.
 */
#include "host/wave/WaveSettings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host::wave {

WaveSettings read_wave_settings()
{
    WaveSettings settings;
    // An unknown word, or "wav:" with no path behind it, leaves the sink automatic.
    if (const char* audio = std::getenv("CEHOST_AUDIO")) {
        if (std::strcmp(audio, "sdl") == 0)
            settings.sink = WaveSettings::Sink::sdl;
        else if (std::strcmp(audio, "null") == 0)
            settings.sink = WaveSettings::Sink::null;
        else if (std::strncmp(audio, "wav:", 4) == 0 && audio[4]) {
            settings.sink = WaveSettings::Sink::wav;
            settings.wav_path = audio + 4;
        }
    }
    if (const char* speed = std::getenv("CEHOST_AUDIO_SPEED")) {
        char* end = nullptr;
        // Parsing stops at the first character that does not fit, so "2x" gives 2.
        double value = std::strtod(speed, &end);
        // A speed that does not parse, or is not a positive finite number, keeps real time.
        if (end != speed && std::isfinite(value) && value > 0)
            settings.speed = value;
    }
    return settings;
}

}
