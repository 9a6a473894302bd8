/*
 * Turns each 65-byte block into 320 mono samples with one library state kept between blocks.
 */
#pragma once
#include "audio/GSMBlock.h"
#include "audio/decoders/Decoder.h"

struct gsm_state;

class DecoderGSM : public Decoder<ByteBuffer> {
public:
    DecoderGSM();
    ~DecoderGSM() override;

    PCMBlock decode(const ByteBuffer& in) override;
    /* Rounds up to GSM frames of 160 samples: 161 gives 2. */
    int input_units(int frames) override { return (frames + 159) / 160; }

    static constexpr int block_bytes = 65;
    static constexpr int block_samples = 320;

private:
    gsm_state* state {};
};
