#pragma once
// Where waveform output goes, from CEHOST_AUDIO (sdl, null or wav:PATH) and CEHOST_AUDIO_SPEED.
#include <string>

namespace host::wave {

struct WaveSettings {
    enum class Sink { automatic, sdl, null, wav };

    Sink sink { Sink::automatic };
    std::string wav_path;
    // How many times faster than the host clock the paced outputs consume.
    double speed { 1.0 };
};

WaveSettings read_wave_settings();

}
