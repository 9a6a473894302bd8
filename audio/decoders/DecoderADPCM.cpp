/*
 * Cuts the input into blocks of block_align bytes, decodes each into 16-bit samples and writes
 * these out in little-endian order. Each block starts with its own predictor index, step and two
 * samples per channel, so nothing carries over from the block before. A nibble corrects a
 * prediction made from the last two samples and also sets the next step, so nibbles must be
 * decoded in order.
 */
#include "audio/decoders/DecoderADPCM.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Weights for sample1 and sample2 in 1/256: { 512, -256 } predicts 2 * sample1 - sample2, a
// straight line through both.
constexpr int coefficients[7][2] = {
    { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 },
};
// Step factors in 1/256, indexed by the unsigned nibble: 230 shrinks the step to about 0.9, 768
// triples it for code 8, which means -8.
constexpr int adaptation[16] = { 230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230 };
// Corrupt data can grow the step without bound; held here the next step and the predictor stay
// within 32 bits, far above any step a real encoder produces.
constexpr int max_delta = 0x7FFFFFFF / 768;

}

// With delta 16, sample1 100, sample2 50 and weights 256 and 0, code 15 means -1: the prediction
// is 100 and the result 100 - 16 = 84. The step becomes 230 * 16 >> 8 = 14 and is raised to 16.
int decode_adpcm_nibble(int code, ADPCMChannel& channel)
{
    const int signed_code = code >= 8 ? code - 16 : code;
    int predictor = (channel.sample2 * channel.coef2 + channel.sample1 * channel.coef1) >> 8;
    predictor = std::clamp(predictor + channel.delta * signed_code, -32768, 32767);
    channel.sample2 = channel.sample1;
    channel.sample1 = predictor;
    // Without the floor the step could shrink to 0, and no factor would bring it back.
    channel.delta = std::clamp((adaptation[code] * channel.delta) >> 8, 16, max_delta);
    return predictor;
}

bool decode_adpcm_block(const uint8_t* block, int channels, int samples, int16_t* out)
{
    if (channels == 1) {
        if (block[0] > 6)
            return false;
        ADPCMChannel c { read_s16le(block + 1), read_s16le(block + 3), read_s16le(block + 5),
                         coefficients[block[0]][0], coefficients[block[0]][1] };
        // sample2 is the older of the two header samples, so it goes out first.
        out[0] = static_cast<int16_t>(c.sample2);
        if (samples > 1)
            out[1] = static_cast<int16_t>(c.sample1);
        // High nibble first; the count of code bytes is (samples - 3) / 2 + 1.
        const uint8_t* code = block + 7;
        for (int produced = 2; produced < samples; ++code) {
            out[produced++] = static_cast<int16_t>(decode_adpcm_nibble(*code >> 4, c));
            if (produced < samples)
                out[produced++] = static_cast<int16_t>(decode_adpcm_nibble(*code & 15, c));
        }
        return true;
    }
    if (channels == 2) {
        if (block[0] > 6 || block[1] > 6)
            return false;
        // The stereo header interleaves the channels field by field: both indexes, both steps,
        // both sample1, both sample2.
        ADPCMChannel left { read_s16le(block + 2), read_s16le(block + 6), read_s16le(block + 10),
                            coefficients[block[0]][0], coefficients[block[0]][1] };
        ADPCMChannel right { read_s16le(block + 4), read_s16le(block + 8), read_s16le(block + 12),
                             coefficients[block[1]][0], coefficients[block[1]][1] };
        out[0] = static_cast<int16_t>(left.sample2);
        out[1] = static_cast<int16_t>(right.sample2);
        if (samples > 1) {
            out[2] = static_cast<int16_t>(left.sample1);
            out[3] = static_cast<int16_t>(right.sample1);
        }
        const uint8_t* code = block + 14;
        // Each code byte is one frame, left in the high nibble.
        for (int frame = 2; frame < samples; ++frame, ++code) {
            out[2 * frame] = static_cast<int16_t>(decode_adpcm_nibble(*code >> 4, left));
            out[2 * frame + 1] = static_cast<int16_t>(decode_adpcm_nibble(*code & 15, right));
        }
        return true;
    }
    return false;
}

PCMBlock DecoderADPCM::decode(const ADPCMBlock& in)
{
    const int channels = in.channels;
    const int align = in.block_align;
    PCMBlock out { ByteBuffer(), channels, 16, in.sample_rate };
    // Only 4-bit codes fill a block exactly; any other width would read past it.
    if (channels < 1 || in.bits_per_sample != 4 || align < 7 * channels)
        return out;
    // Two samples come from the header, the rest from the codes: a mono block of 256 bytes gives
    // 249 * 8 / 4 + 2 = 500 frames.
    const int samples = static_cast<int>(static_cast<unsigned>(align - 7 * channels) * 8
                                         / static_cast<unsigned>(channels * in.bits_per_sample))
        + 2;
    const int blocks = in.data.length() / align;
    std::vector<int16_t> frames(static_cast<size_t>(channels) * blocks * samples, 0);
    const uint8_t* source = in.data.data();
    // A refused block keeps the zeros it was given above, so it lasts as long as a good one but is
    // silent.
    for (int k = 0; k < blocks; ++k)
        decode_adpcm_block(source + k * align, channels, samples, frames.data() + static_cast<size_t>(k) * samples * channels);
    out.data = ByteBuffer(static_cast<int>(frames.size() * 2));
    uint8_t* bytes = out.data.writable_data();
    for (size_t i = 0; i < frames.size(); ++i)
        write_s16le(bytes + 2 * i, frames[i]);
    return out;
}
