#pragma once
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"

#include <memory>

class PlayerPCMImpl;

// The tail of every pipeline: plays the upstream's PCM through the waveform output on a worker
// thread of its own. The GUI thread drives it with play, stop and pause and polls its state.
class PlayerPCM : public DataSink<PCMBlock> {
public:
    PlayerPCM();
    ~PlayerPCM() override;

    // Each posts one command to the worker; false when it could not be posted.
    bool play();
    bool stop();
    bool pause();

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
