#pragma once
#include "audio/Filter.h"

#include <cstdint>
#include <vector>

// One peaking band followed by a soft limiter that keeps boosted peaks within full scale. Blocks
// leave 100 ms after they enter, and the end of the data brings out the last 100 ms once before it
// passes; with a gain of 0 blocks pass through unchanged and undelayed.
class Equalizer : public Filter {
public:
    void set_frequency(double hz);
    void set_width(double octaves);
    void set_amplitude(double db);
    void reset();
    // Frames that entered but have not left: the delay line's while the last block went through it.
    int delay_frames();

    // Parameters outside the range in which the filter is stable and its sums fit are brought to
    // the nearest usable value before the design.
    static constexpr double min_frequency = 20.0;
    static constexpr double min_width = 0.1;
    static constexpr double max_width = 8.0;
    static constexpr double max_gain = 24.0;

protected:
    PCMBlock process(const PCMBlock& in) override;

private:
    void design();
    double usable_gain() const;
    // The delay line with room for `frames` frames of this format; another format starts it silent.
    void make_room(int channels, int rate, int frames);
    void filter(int32_t* samples, int count, int channels);
    // `last` ends the open segment at `end_frame`, where nothing more will follow it.
    void limit(int channel, int channels, int end_frame, bool last);
    // The delay line given out at the end of the data, in the last block's format.
    PCMBlock play_out_tail();

    double frequency { 0 };
    double width { 1.0 };
    double gain { 0 };
    int sample_rate { 0 };
    bool designed { false };
    int64_t a1 {}, a2 {}, b0 { 1 }, b1 {}, b2 {};
    struct History {
        int32_t y1 {}, y2 {}, x1 {}, x2 {};
    };
    History history[2] {};
    // The delay line: the first `lookahead` frames are filtered samples not yet given out.
    std::vector<int32_t> work;
    int work_channels {};
    int work_rate {};
    int work_bits {};
    int limiter_mark[2] {};
    // The line holds filtered sound that has not been given out.
    bool tail_due { false };
    int delayed {};
};
