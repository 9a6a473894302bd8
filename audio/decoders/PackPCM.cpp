/*
 * Interleaves separate channel samples into packed PCM. pack_pcm picks the pack instance once per
 * call; each sample then passes through quantise_sample and is written low byte first.
 */
#include "audio/decoders/PackPCM.h"

namespace {

// One loop per width, so the per-sample work holds no decision about the width.
template <int Bits>
int pack(uint8_t* out, int frames, const int32_t* left, const int32_t* right)
{
    // 32-bit output carries 24 significant bits; the lowest byte stays zero.
    constexpr int precision = Bits < 24 ? Bits : 24;
    constexpr int bytes = Bits / 8;
    // One rounding error per channel, passed from sample to sample within this call.
    int32_t carry[2] = { 0, 0 };
    uint8_t* p = out;
    auto put = [&](int32_t v) {
        if constexpr (Bits == 8) {
            // 8-bit PCM is unsigned with silence at 128, so -128..127 becomes 0..255.
            p[0] = static_cast<uint8_t>(v + 128);
        } else if constexpr (Bits == 32) {
            // Shifted as unsigned so that negative values are well defined: -1 becomes 0xFFFFFF00.
            const uint32_t u = static_cast<uint32_t>(v) << 8;
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<uint8_t>(u >> (8 * i));
        } else if constexpr (Bits == 16 || Bits == 24) {
            for (int i = 0; i < bytes; ++i)
                p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        }
        p += bytes;
    };
    for (int i = 0; i < frames; ++i) {
        put(quantise_sample(precision, left[i], carry[0]));
        if (right)
            put(quantise_sample(precision, right[i], carry[1]));
    }
    return static_cast<int>(p - out);
}

}

int pack_pcm(uint8_t* out, int frames, const int32_t* left, const int32_t* right, int bits)
{
    switch (bits) {
    case 8:
        return pack<8>(out, frames, left, right);
    case 16:
        return pack<16>(out, frames, left, right);
    case 24:
        return pack<24>(out, frames, left, right);
    case 32:
        return pack<32>(out, frames, left, right);
    default:
        // Other widths leave the bytes untouched but still advance the output.
        return frames * (right ? 2 : 1) * (bits / 8);
    }
}
