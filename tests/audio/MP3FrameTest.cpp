/*
 * Follows MP3 data from header bits to finished PCM, one stage per test. Headers are parsed from
 * four literal bytes, then fixed-point samples are quantised and packed at each output width.
 * After that a single frame goes through the decoder with good and bad buffers, and last whole
 * tracks are pulled to their end. Fixed-point samples have 28 fraction bits, so 1 << 28 stands for
 * 1.0.
 */
#include "AudioTestSupport.h"

#include "audio/Track.h"
#include "audio/decoders/DecoderMP3.h"
#include "audio/decoders/FrameHeaderMP3.h"
#include "audio/decoders/PackPCM.h"
#include "audio/readers/FileReader.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameHeaderMP3Test, ParsesTheStandardTables)
{
    // Lengths are in bytes, rounded down: 144 * 128000 / 44100 = 417, and the padding bit in 0x92
    // adds one. MPEG-2 layer 3 has half the samples, so 72 * 64000 / 22050 = 208. Layer 1 counts
    // in 4-byte slots: 12 * 32000 / 32000 * 4 = 48. Rejected headers leave the expected fields at
    // zero, and they are not compared.
    struct Case {
        uint8_t bytes[4];
        bool valid;
        int version {}, layer {}, channels {}, rate {}, bitrate {}, length {}, samples {};
    } cases[] = {
        { { 0xFF, 0xFB, 0x90, 0x64 }, true, 1, 3, 2, 44100, 128, 417, 1152 },
        { { 0xFF, 0xFB, 0x92, 0x64 }, true, 1, 3, 2, 44100, 128, 418, 1152 },
        { { 0xFF, 0xF3, 0x80, 0xC4 }, true, 2, 3, 1, 22050, 64, 208, 576 },
        { { 0xFF, 0xF5, 0x80, 0x04 }, true, 2, 2, 2, 22050, 64, 417, 1152 },
        { { 0xFF, 0xFF, 0x18, 0x00 }, true, 1, 1, 2, 32000, 32, 48, 384 },
        // Bit 20 clear is MPEG-2.5 whatever bit 19 says.
        { { 0xFF, 0xEB, 0x80, 0x00 }, true, 3, 3, 2, 11025, 64, 417, 576 },
        { { 0xFF, 0xFB, 0xF0, 0x64 }, false },  // bitrate index 15
        { { 0xFF, 0xFB, 0x00, 0x64 }, false },  // bitrate index 0
        { { 0xFF, 0xFB, 0x9C, 0x64 }, false },  // sample-rate index 3
        { { 0xFF, 0xF9, 0x90, 0x64 }, false },  // layer bits 00
        { { 0xFF, 0x7B, 0x90, 0x64 }, false },  // sync broken
    };
    for (const Case& c : cases) {
        FrameHeaderMP3 h;
        ASSERT_EQ(parse_frame_header(c.bytes, h), c.valid) << std::hex << int(c.bytes[1]) << int(c.bytes[2]);
        if (!c.valid)
            continue;
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.layer, c.layer);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.sample_rate, c.rate);
        EXPECT_EQ(h.bitrate, c.bitrate);
        EXPECT_EQ(h.frame_length, c.length);
        EXPECT_EQ(h.samples_per_frame, c.samples);
    }
}

TEST(QuantiserTest, ClipsPassesTheExcessOnAndRoundsDown)
{
    int32_t carry = 0;
    // The largest value below 1.0 gives full scale but leaves a remainder in the carry, hence the
    // reset before the next check.
    EXPECT_EQ(quantise_sample(16, 0x0FFFFFFF, carry), 32767);
    carry = 0;
    EXPECT_EQ(quantise_sample(16, -0x10000000, carry), -32768);
    EXPECT_EQ(carry, 0);
    carry = 0;
    // Only 1.0 fits, so about 0.25 stays in the carry. It is deliberately not reset before the
    // next call, where 0.9 + 0.25 clips again.
    EXPECT_EQ(quantise_sample(16, 0x14000000, carry), 32767); // 1.25
    EXPECT_NEAR(carry / double(1 << 28), 0.25, 1e-3);
    EXPECT_EQ(quantise_sample(16, 0x0E666666, carry), 32767); // 0.9 plus the carry clips too
    carry = 0;
    EXPECT_EQ(quantise_sample(16, -1, carry), -1); // toward minus infinity
    // 16-bit output drops 28 - 15 = 13 bits. Rounding -1 down to a whole step of -8192 leaves 8191
    // for the next sample.
    EXPECT_EQ(carry, (1 << 13) - 1);
    // A carry that keeps growing saturates rather than wrapping.
    carry = 0;
    // The input is just under 8.0, the limit of int32_t. Clipping leaves about 7 each time, so the
    // second sum would already wrap without saturation.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(quantise_sample(16, 0x7FFFFFFF, carry), 32767);
    EXPECT_GT(carry, 0);
}

TEST(QuantiserTest, PacksEachWidthLittleEndian)
{
    // These are 0.5 and -0.5 on the left, 0 and 0.25 on the right; at 16 bits 0.5 is 0x4000.
    const int32_t left[2] = { 0x08000000, -0x08000000 };
    const int32_t right[2] = { 0, 0x04000000 };
    uint8_t out[16] {};
    EXPECT_EQ(pack_pcm(out, 2, left, right, 16), 8);
    EXPECT_EQ(out[0] | out[1] << 8, 0x4000);
    EXPECT_EQ(out[2] | out[3] << 8, 0);
    EXPECT_EQ(static_cast<int16_t>(out[4] | out[5] << 8), -0x4000);
    EXPECT_EQ(out[6] | out[7] << 8, 0x2000);
    // A null right channel means mono. 8-bit output is unsigned around 128, so 0.5 becomes 128 +
    // 64.
    EXPECT_EQ(pack_pcm(out, 2, left, nullptr, 8), 2);
    EXPECT_EQ(out[0], 128 + 64);
    EXPECT_EQ(out[1], 128 - 64);
    EXPECT_EQ(pack_pcm(out, 1, left, nullptr, 24), 3);
    EXPECT_EQ(out[0] | out[1] << 8 | out[2] << 16, 0x400000);
    // At 32 bits 0.5 is 0x40000000, whose top byte comes last.
    EXPECT_EQ(pack_pcm(out, 1, left, nullptr, 32), 4);
    EXPECT_EQ(out[3], 0x40);
    EXPECT_EQ(out[0], 0);
}

TEST(DecoderMP3Test, DecodeFrameReportsEachOutcome)
{
    std::vector<uint8_t> file = read_host_file(fixture_path("cbr128_noinfo.mp3"));
    FrameHeaderMP3 header;
    // The cases need a frame starting at byte 0 and 2000 bytes to read from.
    ASSERT_TRUE(file.size() > 2000 && parse_frame_header(file.data(), header));
    // Room for exactly one frame of 16-bit samples: 1152 * 2 * 2 = 4608 bytes.
    std::vector<uint8_t> out(static_cast<size_t>(header.samples_per_frame) * header.channels * 2);
    const std::vector<uint8_t> silence(2000, 0);
    // Results are 0 for a decoded frame, 1 for too little input, 2 for too little output room and
    // -1 when no frame is found. Outside the first case nothing is consumed or produced.
    struct Case {
        const char* name;
        const uint8_t* input;
        int length, capacity, result, consumed, produced;
    } cases[] = {
        { "whole frame", file.data(), 2000, static_cast<int>(out.size()), 0, header.frame_length, 1152 * 2 * 2 },
        { "output too small", file.data(), 2000, 100, 2, 0, 0 },
        { "frame cut short", file.data(), 100, static_cast<int>(out.size()), 1, 0, 0 },
        { "no frame at all", silence.data(), 2000, static_cast<int>(out.size()), -1, 0, 0 },
    };
    for (const Case& c : cases) {
        // A new decoder for each case keeps one outcome from affecting the next.
        MP3DecoderState* state = create_mp3_decoder();
        ASSERT_NE(state, nullptr);
        // No case expects -7, so a call that leaves either count unset fails the test.
        int consumed = -7, produced = -7;
        EXPECT_EQ(decode_mp3_frame(state, c.input, c.length, out.data(), c.capacity, consumed, produced, 16, false),
                  c.result)
            << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
        EXPECT_EQ(produced, c.produced) << c.name;
        destroy_mp3_decoder(state);
    }
}

TEST(DecoderMP3Test, TwelveKilohertzStreamsAreReadButNotDecoded)
{
    struct Case {
        const char* fixture;
        int rate;
        bool decodes;
    } cases[] = { { "mpeg25_12k.mp3", 12000, false }, { "mpeg25_11k.mp3", 11025, true } };
    for (const Case& c : cases) {
        std::unique_ptr<Track> track = create_track(install_fixture(c.fixture));
        ASSERT_TRUE(track) << c.fixture;
        EXPECT_EQ(track->format_name(), L"mp3");
        EXPECT_EQ(track->reader()->sample_rate(), c.rate);
        // Where nothing is decoded the first pull is already empty, so pull_all leaves the rate at
        // 0 although the reader knows it.
        PCMData pcm = pull_all(*track->output());
        EXPECT_EQ(!pcm.bytes.empty(), c.decodes) << c.fixture;
        EXPECT_EQ(pcm.rate, c.decodes ? c.rate : 0) << c.fixture;
    }
}

}
