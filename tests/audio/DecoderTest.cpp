/*
 * Checks the ADPCM and GSM decoders on hand-made input, where sample counts and values can be
 * worked out on paper. The ADPCM tests build blocks with mono_block and pass them straight to the
 * decoder through decode, or call the nibble step alone to reach its limits. The pull test instead
 * connects a QueueSource, to see how much the decoder asks for and how it splits its output.
 */
#include "AudioTestSupport.h"

#include "audio/decoders/DecoderADPCM.h"
#include "audio/decoders/DecoderGSM.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Hands out queued blocks of whichever type the decoder reads, then empty ones, and records the
// units of each request in `asked`.
template <typename Block>
class QueueSource : public DataSource<Block> {
public:
    void pull(Block& out, int units) override
    {
        asked.push_back(units);
        out = {};
        if (!blocks.empty()) {
            out = blocks.front();
            blocks.pop_front();
        }
    }

    std::deque<Block> blocks;
    std::vector<int> asked;
};

// A mono block: predictor index, delta, sample 1, sample 2, then code bytes.
std::vector<uint8_t> mono_block(int align, int predictor, int delta, int sample1, int sample2, uint8_t codes)
{
    Bytes b;
    b.data.push_back(static_cast<uint8_t>(predictor));
    b.u16(static_cast<uint16_t>(delta)).u16(static_cast<uint16_t>(sample1)).u16(static_cast<uint16_t>(sample2));
    // The header takes 1 + 3 * 2 = 7 bytes; codes fill the rest, two to a byte.
    b.fill(static_cast<size_t>(align - 7), codes);
    return b.data;
}

std::vector<int16_t> decode(const std::vector<uint8_t>& bytes, int channels, int align)
{
    DecoderADPCM decoder;
    // Calls the decoder directly, with no source connected; the rate does not affect the samples
    // compared here.
    PCMBlock out = decoder.decode(ADPCMBlock { ByteBuffer(static_cast<int>(bytes.size()), bytes.data()), channels, 4,
                                               22050, align });
    PCMData data;
    data.bytes.assign(out.data.data(), out.data.data() + out.data.length());
    return data.samples16();
}

TEST(DecoderADPCMTest, SamplesPerBlockFollowTheBlockAlign)
{
    // 249 code bytes hold 498 samples, and the header's two make 500.
    EXPECT_EQ(decode(mono_block(256, 0, 16, 100, 50, 0), 1, 256).size(), 500u);
    Bytes stereo;
    stereo.data = { 0, 0 };
    // A stereo header interleaves left and right in each field and takes 14 bytes. The other 498
    // bytes hold 996 codes, and the 4 header samples make 1000.
    stereo.u16(16).u16(16).u16(1).u16(2).u16(3).u16(4).fill(512 - 14);
    EXPECT_EQ(decode(stereo.data, 2, 512).size(), 1000u);
    std::vector<int16_t> s = decode(stereo.data, 2, 512);
    EXPECT_EQ(s[0], 3); // left sample 2 first
    EXPECT_EQ(s[1], 4);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[3], 2);
}

TEST(DecoderADPCMTest, BadPredictorBlockIsSilentBetweenGoodOnes)
{
    std::vector<uint8_t> bytes = mono_block(256, 0, 16, 100, 50, 0);
    // The format's standard predictors are 0 to 6, so 7 is out of range. The codes are not zero,
    // so the silence must come from the rejected header. It still fills 500 samples, which keeps
    // the next block in its place.
    std::vector<uint8_t> bad = mono_block(256, 7, 16, 100, 50, 0x77);
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    std::vector<uint8_t> good = mono_block(256, 0, 16, 100, 50, 0);
    bytes.insert(bytes.end(), good.begin(), good.end());
    std::vector<int16_t> s = decode(bytes, 1, 256);
    ASSERT_EQ(s.size(), 1500u);
    EXPECT_EQ(s[0], 50);
    // Predictor 0 repeats the previous sample and code 0 adds nothing, so the value stays at
    // sample 1 to the end.
    EXPECT_EQ(s[499], 100);
    EXPECT_TRUE(std::all_of(s.begin() + 500, s.begin() + 1000, [](int16_t v) { return v == 0; }));
    EXPECT_EQ(s[1000], 50);
    EXPECT_EQ(s[1499], 100);
}

TEST(DecoderADPCMTest, NibbleClampsThePredictorAndKeepsTheDeltaInRange)
{
    // The prediction is 32000 * 512 / 256 = 64000, far above the 16-bit range. The delta then
    // becomes 614 * 16 / 256, rounded down to 38.
    ADPCMChannel c { 16, 32000, 0, 512, -256 };
    EXPECT_EQ(decode_adpcm_nibble(7, c), 32767);
    EXPECT_EQ(c.delta, (614 * 16) >> 8);
    // Code 0 shrinks the delta, 230 * 16 / 256 = 14, and the floor of 16 takes over.
    ADPCMChannel low { 16, 0, 0, 256, 0 };
    decode_adpcm_nibble(0, low);
    EXPECT_EQ(low.delta, 16);
    // A hostile run of code 8 (times 3 each step) saturates instead of overflowing.
    ADPCMChannel wild { 32767, 0, 0, 256, 0 };
    int last = 0;
    for (int i = 0; i < 200; ++i)
        last = decode_adpcm_nibble(8, wild);
    EXPECT_EQ(last, -32768);
    EXPECT_GT(wild.delta, 0);
    // The same run through a whole block: each 0x88 byte holds two codes of 8.
    std::vector<int16_t> s = decode(mono_block(2048, 0, 32767, 0, 0, 0x88), 1, 2048);
    EXPECT_EQ(s.back(), -32768);
}

TEST(DecoderADPCMTest, PullReturnsOneBlockAtATimeAndEndsWithTheReader)
{
    QueueSource<ADPCMBlock> source;
    std::vector<uint8_t> two = mono_block(256, 0, 16, 1, 2, 0);
    std::vector<uint8_t> second = mono_block(256, 0, 16, 1, 2, 0);
    source.blocks.push_back(ADPCMBlock { ByteBuffer(256, two.data()), 1, 4, 22050, 256 });
    source.blocks.push_back(ADPCMBlock { ByteBuffer(256, second.data()), 1, 4, 22050, 256 });
    DecoderADPCM decoder;
    connect_nodes<ADPCMBlock>(&source, &decoder);
    PCMBlock out;
    decoder.pull(out, 16384);
    EXPECT_EQ(out.frames(), 500);
    // However many frames are wanted, the decoder asks its source for one block at a time.
    EXPECT_EQ(source.asked, (std::vector<int> { 1 }));
    decoder.pull(out, 100);
    EXPECT_EQ(out.frames(), 100);
    decoder.pull(out, 1000);
    // The second block has 400 frames left after the pull of 100; a pull for more returns just
    // those.
    EXPECT_EQ(out.frames(), 400);
    decoder.pull(out, 1000);
    EXPECT_TRUE(out.empty());
}

TEST(DecoderGSMTest, WholeBlocksOnlyAndInputUnitsInHalfBlocks)
{
    DecoderGSM decoder;
    struct Case {
        // A block is 65 bytes and gives 320 samples: 130 bytes are two blocks, 100 are one with 35
        // bytes left undecoded, and 64 are none.
        int bytes, samples;
    } cases[] = { { 130, 640 }, { 100, 320 }, { 64, 0 } };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(static_cast<size_t>(c.bytes), 0x55);
        PCMBlock out = decoder.decode(ByteBuffer(c.bytes, bytes.data()));
        EXPECT_EQ(out.frames(), c.samples) << c.bytes;
        EXPECT_EQ(out.channels, 1);
        EXPECT_EQ(out.sample_rate, 8000);
    }
    // Half a block is 160 samples: 16384 / 160 = 102.4 rounds up to 103, and a single sample still
    // needs one unit.
    EXPECT_EQ(decoder.input_units(16384), 103);
    EXPECT_EQ(decoder.input_units(1), 1);
}

}
