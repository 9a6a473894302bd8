#pragma once
#include "base/ByteBuffer.h"

// Whole Microsoft ADPCM blocks from the reader to the decoder stage.
struct ADPCMBlock {
    ByteBuffer data;
    int channels {};
    int bits_per_sample {};
    int sample_rate {};
    int block_align {};
};

inline bool is_empty(const ADPCMBlock& block) { return block.data.length() == 0; }
