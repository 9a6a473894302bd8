#pragma once
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"

#include <memory>

class Equalizer;
class PlayerPCMImpl;
class Track;

// The tail of every pipeline: plays the upstream's PCM through the waveform output on a worker
// thread of its own. The GUI thread drives it with play, stop and pause and polls its state.
class PlayerPCM : public DataSink<PCMBlock> {
public:
    PlayerPCM();
    ~PlayerPCM() override;

    // Each posts one command and returns once the worker has acted on it, so they must not be
    // called with the output lock held. False when the command could not be posted.
    //
    // Also false when the play cannot sound: the device refused the format, or the upstream has
    // nothing to give. Play resumes after a pause.
    bool play();
    bool stop();
    bool pause();
    // Moves the track to `units` of its reader and starts the output afresh there, so that nothing
    // of the old position is heard after it; pause is kept. A finished output stays finished and
    // silent, and the next play starts at the new position. `equalizer` is the filter between the
    // track and the output, if any.
    bool restart(Track& track, int units, Equalizer* equalizer);

    bool is_paused();
    bool is_finished();
    void set_volume(double volume);
    double get_volume();
    double get_level(int channel);
    // Frames pulled but not yet heard.
    int get_queued_samples();

    // The output pulls; a push into it is a programming error.
    void on_data(const PCMBlock& block) override;

private:
    std::unique_ptr<PlayerPCMImpl> impl;
};
