// The readers' push mode: skipping forwards the blocks read to the node downstream.
#include "AudioTestSupport.h"

#include "audio/readers/FileReaderGSM.h"
#include "audio/readers/FileReaderPCM.h"

#include <gtest/gtest.h>

namespace {

// Links a sink to a PCM reader and a GSM reader and checks that skipping sends the skipped data
// downstream in bounded blocks, moves the position by the amount asked for, and returns false when
// the data runs out first.
class CollectingBytes : public DataSink<ByteBuffer> {
public:
    void on_data(const ByteBuffer& block) override { sizes.push_back(block.length()); }

    std::vector<int> sizes;
};

TEST(PushModeTest, PCMSkipForwardsAtMost5000FramesAPull)
{
    FileReaderPCM reader(install_fixture("pcm16s44.wav"));
    CollectingSink sink;
    connect_nodes<PCMBlock>(&reader, &sink);
    EXPECT_TRUE(reader.skip_seconds(0.25));
    int frames = 0;
    for (const PCMBlock& block : sink.blocks) {
        EXPECT_LE(block.frames(), 5000);
        frames += block.frames();
    }
    EXPECT_EQ(frames, 11025);
    // Here the position counts bytes: 0.25 s at 44100 Hz is 11025 frames, each 4 bytes of 16-bit
    // stereo.
    EXPECT_EQ(reader.position(), 11025 * 4);
    // Past the end the data runs out before the count: false.
    EXPECT_FALSE(reader.skip_seconds(5));
    EXPECT_TRUE(reader.at_end());
}

TEST(PushModeTest, GSMSkipForwardsWholeBlocksTenAtATime)
{
    FileReaderGSM reader(install_fixture("gsm8.wav"));
    ASSERT_TRUE(reader.is_open());
    CollectingBytes sink;
    connect_nodes<ByteBuffer>(&reader, &sink);
    EXPECT_TRUE(reader.skip_units(12));
    // Twelve units go out as ten and then two, 65 bytes each.
    EXPECT_EQ(sink.sizes, (std::vector<int> { 650, 130 }));
    EXPECT_EQ(reader.position(), 12);
    EXPECT_FALSE(reader.skip_units(100));
    EXPECT_EQ(reader.position(), reader.length());
}

}
