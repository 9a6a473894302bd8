#pragma once
// The MP3 stage's own quantiser from libmad's Q28 samples (1.0 = 2^28) to integer PCM.
#include <algorithm>
#include <cstdint>

// Rounds toward minus infinity to p bits and returns the error, clip excess included, in `carry`
// for the next sample of the channel. Inline: it runs for every sample of every frame.
inline int32_t quantise_sample(int precision, int32_t sample, int32_t& carry)
{
    const int shift = 29 - precision;
    // The sum is taken in 64 bits: a signal that stays beyond full scale keeps growing the carry.
    const int64_t x = static_cast<int64_t>(sample) + carry;
    const int64_t clipped = std::clamp<int64_t>(x, -0x10000000, 0x0FFFFFFF);
    const int64_t q = clipped & ~((int64_t { 1 } << shift) - 1);
    carry = static_cast<int32_t>(std::clamp<int64_t>(x - q, INT32_MIN, INT32_MAX));
    return static_cast<int32_t>(q >> shift);
}

// Writes n frames little-endian at `bits` bits per sample; `right` is null for mono. Returns the
// bytes written.
int pack_pcm(uint8_t* out, int frames, const int32_t* left, const int32_t* right, int bits);
