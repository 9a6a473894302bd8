#pragma once
#include "base/ByteBuffer.h"

// Interleaved little-endian PCM with its format. An empty buffer ends the data.
struct PCMBlock {
    ByteBuffer data;
    int channels {};
    int bits_per_sample {};
    int sample_rate {};

    bool empty() const { return data.length() == 0; }
    int frame_bytes() const { return channels * ((bits_per_sample + 7) / 8); }
    // 0 also for a block whose format has no whole byte per frame: there is nothing to count.
    int frames() const
    {
        const unsigned frame = static_cast<unsigned>(frame_bytes());
        return empty() || frame == 0 ? 0 : static_cast<int>(static_cast<unsigned>(data.length()) / frame);
    }
    bool same_format(const PCMBlock& other) const
    {
        return channels == other.channels && bits_per_sample == other.bits_per_sample
            && sample_rate == other.sample_rate;
    }
};

inline bool is_empty(const PCMBlock& block) { return block.empty(); }
