#pragma once
// The MP3 stage's own quantiser from libmad's Q28 samples (1.0 = 2^28) to integer PCM.
#include <cstdint>

// Rounds toward minus infinity to p bits and returns the error, clip excess included, in `carry`
// for the next sample of the channel.
int32_t quantise_sample(int precision, int32_t sample, int32_t& carry);
// Writes n frames little-endian at `bits` bits per sample; `right` is null for mono. Returns the
// bytes written.
int pack_pcm(uint8_t* out, int frames, const int32_t* left, const int32_t* right, int bits);
