#include "AudioTestSupport.h"

#include "audio/Filter.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace {

TEST(PCMBlockTest, FramesDivideByTheFrameAndNeverByZero)
{
    struct Case {
        int length, channels, bits, frames;
    } cases[] = {
        { 0, 2, 16, 0 }, { 4000, 2, 16, 1000 }, { 3, 1, 8, 3 }, { 7, 2, 16, 1 }, { 12, 2, 24, 2 },
        { 100, 0, 16, 0 }, { 100, 2, 0, 0 },
    };
    for (const Case& c : cases) {
        PCMBlock block { ByteBuffer(c.length), c.channels, c.bits, 8000 };
        EXPECT_EQ(block.frames(), c.frames) << c.length << " " << c.channels << " " << c.bits;
    }
}

TEST(PipelineTest, PullWithoutUpstreamGivesAnEmptyBlockWithFormatZero)
{
    CollectingSink sink;
    PCMBlock block = sink.pull_upstream(100);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(block.channels, 0);
    EXPECT_EQ(block.bits_per_sample, 0);
    EXPECT_EQ(block.sample_rate, 0);
}

TEST(PipelineTest, ConnectLinksUnlinksAndLeavesAnEarlierSourcePointingAtTheSink)
{
    ScriptedSource a, b;
    CollectingSink sink;
    connect_nodes<PCMBlock>(&a, nullptr);
    EXPECT_EQ(a.downstream.load(), nullptr);

    connect_nodes<PCMBlock>(&a, &sink);
    EXPECT_EQ(a.downstream.load(), &sink);
    EXPECT_EQ(sink.upstream, &a);
    connect_nodes<PCMBlock>(&a, &sink);
    EXPECT_EQ(a.downstream.load(), &sink);
    EXPECT_EQ(sink.upstream, &a);

    connect_nodes<PCMBlock>(&b, &sink);
    EXPECT_EQ(sink.upstream, &b);
    EXPECT_EQ(a.downstream.load(), &sink);

    connect_nodes<PCMBlock>(&b, nullptr);
    EXPECT_EQ(b.downstream.load(), nullptr);
    EXPECT_EQ(sink.upstream, nullptr);
}

TEST(PipelineTest, ForwardDeliversToTheLinkedSinkAndDropsWithoutOne)
{
    ScriptedSource source;
    source.forward(make_block({ 1, 2 }, 1, 8000));
    CollectingSink sink;
    connect_nodes<PCMBlock>(&source, &sink);
    source.forward(make_block({ 1, 2 }, 1, 8000));
    ASSERT_EQ(sink.blocks.size(), 1u);
    EXPECT_EQ(sink.blocks[0].frames(), 2);
}

// Whether a thread of this process sleeps in the kernel. The forwarding thread below has nothing to
// sleep on but the lock it waits for, so this tells the test that it waits there.
bool sleeps(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the parenthesised name, which may itself hold blanks.
    const size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

TEST(PipelineTest, APushedBlockGoesOnlyToTheSinkWhoseLockForwardHolds)
{
    ScriptedSource source;
    CollectingSink first, second;
    connect_nodes<PCMBlock>(&source, &first);
    std::atomic<pid_t> forwarding { 0 };
    std::thread pusher;
    {
        // forward has read its downstream, the first sink, and waits for that sink's lock while
        // the source is linked to the second sink; then the lock comes free.
        ScopedLock hold(first.lock());
        pusher = std::thread([&] {
            const PCMBlock block = make_block({ 1, 2 }, 1, 8000);
            forwarding = static_cast<pid_t>(syscall(SYS_gettid));
            source.forward(block);
        });
        while (forwarding == 0 || !sleeps(forwarding))
            std::this_thread::yield();
        connect_nodes<PCMBlock>(&source, &second);
    }
    pusher.join();
    // The first sink is no longer linked, and the second one's lock was never taken for the block.
    EXPECT_TRUE(first.blocks.empty());
    EXPECT_TRUE(second.blocks.empty());
    source.forward(make_block({ 3 }, 1, 8000));
    ASSERT_EQ(second.blocks.size(), 1u);
}

// Doubles every sample, so the test sees that both paths ran the filter.
class Doubler : public Filter {
protected:
    PCMBlock process(const PCMBlock& in) override
    {
        std::vector<int16_t> samples;
        for (int i = 0; i < in.frames(); ++i)
            samples.push_back(static_cast<int16_t>(2 * static_cast<int16_t>(in.data.data()[2 * i] | in.data.data()[2 * i + 1] << 8)));
        return make_block(samples, 1, in.sample_rate);
    }
};

TEST(PipelineTest, FilterProcessesPulledAndPushedBlocks)
{
    ScriptedSource source;
    source.blocks.push_back(make_block({ 3, -4 }, 1, 8000));
    Doubler doubler;
    CollectingSink sink;
    connect_nodes<PCMBlock>(&source, &doubler);
    connect_nodes<PCMBlock>(&doubler, &sink);
    PCMBlock pulled;
    doubler.pull(pulled, 10);
    PCMData data;
    data.bytes.assign(pulled.data.data(), pulled.data.data() + pulled.data.length());
    EXPECT_EQ(data.samples16(), (std::vector<int16_t> { 6, -8 }));

    doubler.on_data(make_block({ 5 }, 1, 8000));
    ASSERT_EQ(sink.blocks.size(), 1u);
    EXPECT_EQ(sink.blocks[0].data.data()[0], 10);
}

}
