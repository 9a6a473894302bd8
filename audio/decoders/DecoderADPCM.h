#pragma once
#include "audio/ADPCMBlock.h"
#include "audio/decoders/Decoder.h"

#include <cstdint>

class DecoderADPCM : public Decoder<ADPCMBlock> {
public:
    PCMBlock decode(const ADPCMBlock& in) override;
    int input_units(int) override { return 1; }
};

// One channel's running state while a block decodes.
struct ADPCMChannel {
    int delta {};
    int sample1 {};
    int sample2 {};
    int coef1 {};
    int coef2 {};
};

int decode_adpcm_nibble(int code, ADPCMChannel& channel);
// Decodes one block of `block_align` bytes into `samples` frames at `out`; false (frames left as
// they are) for a predictor index above 6 or a channel count other than 1 or 2.
bool decode_adpcm_block(const uint8_t* block, int channels, int samples, int16_t* out);
