#pragma once
#include "audio/MP3Block.h"
#include "audio/decoders/Decoder.h"

#include <cstdint>

struct MP3DecoderState;

MP3DecoderState* create_mp3_decoder();
void destroy_mp3_decoder(MP3DecoderState* state);
// 0 one frame decoded; 1 more input needed; -1 recoverable stream error; -2 unrecoverable error;
// 2 output capacity too small.
int decode_mp3_frame(MP3DecoderState* state, const uint8_t* input, int input_length, uint8_t* output,
                     int capacity, int& consumed, int& produced, int bits, bool half_rate);

// Decodes one frame per pull with libmad; undecodable frames give no PCM and are skipped.
class DecoderMP3 : public Decoder<MP3Block> {
public:
    DecoderMP3();
    ~DecoderMP3() override;

    // Also throws away libmad's state, bit reservoir included.
    void reset() override;

    PCMBlock decode(const MP3Block& in) override;
    int input_units(int) override { return 1; }

private:
    MP3DecoderState* state {};
};
