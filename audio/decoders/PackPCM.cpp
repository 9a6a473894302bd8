#include "audio/decoders/PackPCM.h"

#include <algorithm>

int32_t quantise_sample(int precision, int32_t sample, int32_t& carry)
{
    const int shift = 29 - precision;
    // The sum is taken in 64 bits: a signal that stays beyond full scale keeps growing the carry.
    const int64_t x = static_cast<int64_t>(sample) + carry;
    const int64_t clipped = std::clamp<int64_t>(x, -0x10000000, 0x0FFFFFFF);
    const int64_t q = clipped & ~((int64_t { 1 } << shift) - 1);
    carry = static_cast<int32_t>(std::clamp<int64_t>(x - q, INT32_MIN, INT32_MAX));
    return static_cast<int32_t>(q >> shift);
}

int pack_pcm(uint8_t* out, int frames, const int32_t* left, const int32_t* right, int bits)
{
    const int precision = std::min(bits, 24);
    const int bytes = bits / 8;
    int32_t carry[2] = { 0, 0 };
    uint8_t* p = out;
    auto put = [&](int32_t v) {
        switch (bits) {
        case 8:
            p[0] = static_cast<uint8_t>(v + 128);
            break;
        case 16:
        case 24:
            for (int i = 0; i < bytes; ++i)
                p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
            break;
        case 32:
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<uint8_t>((static_cast<uint32_t>(v) << 8) >> (8 * i));
            break;
        default:
            break;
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
