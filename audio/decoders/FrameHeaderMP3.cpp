/*
 * Turns four header bytes into a FrameHeaderMP3. parse_frame_header builds the big-endian word,
 * lets is_frame_header reject unusable fields, then derives the frame length from the looked-up
 * bitrate and sample rate; `out` is written only on success.
 */
#include "audio/decoders/FrameHeaderMP3.h"

namespace {

constexpr int bitrates[5][15] = {
    { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
    { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
    { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
};
constexpr int sample_rates[3][3] = { { 44100, 48000, 32000 }, { 22050, 24000, 16000 }, { 11025, 12000, 8000 } };

}

bool is_frame_header(uint32_t word)
{
    // Bitrate index 15 and rate index 3 lie outside the tables, so this test also bounds the
    // lookups.
    return (word & 0xFFE00000u) == 0xFFE00000u && ((word >> 17) & 3) != 0 && ((word >> 12) & 15) != 0
        && ((word >> 12) & 15) != 15 && ((word >> 10) & 3) != 3;
}

bool parse_frame_header(const uint8_t* bytes, FrameHeaderMP3& out)
{
    const uint32_t word = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    if (!is_frame_header(word))
        return false;
    const int version = (word >> 20) & 1 ? 2 - static_cast<int>((word >> 19) & 1) : 3;
    const int layer = 4 - static_cast<int>((word >> 17) & 3);
    const int row = version == 1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int bitrate = bitrates[row][(word >> 12) & 15];
    const int rate = sample_rates[version - 1][(word >> 10) & 3];
    const int padding = (word >> 9) & 1;
    if (bitrate == 0 || rate == 0)
        return false;
    FrameHeaderMP3 header;
    header.version = version;
    header.layer = layer;
    header.channels = ((word >> 6) & 3) == 3 ? 1 : 2;
    header.sample_rate = rate;
    header.bitrate = bitrate;
    if (layer == 1) {
        header.frame_length = (12000 * bitrate / rate + padding) * 4;
        header.samples_per_frame = 384;
    } else if (layer == 2 || version == 1) {
        // 128 kbit/s at 44100 Hz gives 417 bytes, 418 with padding.
        header.frame_length = 144000 * bitrate / rate + padding;
        header.samples_per_frame = 1152;
    } else {
        header.frame_length = 72000 * bitrate / rate + padding;
        header.samples_per_frame = 576;
    }
    out = header;
    return true;
}
