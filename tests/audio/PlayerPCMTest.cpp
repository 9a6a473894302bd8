// PlayerPCM against the wav: sink: what is played is compared with what was pulled. The paced sink
// runs many times faster than real time, or on the manual clock where a test needs to hold it.
#include "AudioTestSupport.h"

#include "audio/Equalizer.h"
#include "audio/Track.h"
#include "audio/output/PlayerPCM.h"
#include "audio/readers/FileReader.h"
#include "host/testing/Clock.h"
#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

template <typename Predicate>
bool wait_until(Predicate done, int timeout_ms = 10000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<int16_t> ramp(int frames, int channels, int start = 0)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames * channels; ++i)
        samples.push_back(static_cast<int16_t>((start + i) * 7 % 30000 - 15000));
    return samples;
}

class PlayerPCMTest : public testing::Test {
protected:
    void SetUp() override
    {
        record_to("played");
        setenv("CEHOST_AUDIO_SPEED", "25", 1);
    }

    // Outside the device root, so that no device path reaches it.
    void record_to(const std::string& name)
    {
        TearDown();
        played_path = cehost::testing::device_root() + "/../" + name + "-" + std::to_string(getpid()) + ".wav";
        setenv("CEHOST_AUDIO", ("wav:" + played_path).c_str(), 1);
    }

    void TearDown() override
    {
        if (played_path.empty())
            return;
        std::remove(played_path.c_str());
        std::remove((played_path + ".log").c_str());
    }

    PCMData played() const { return read_wav(played_path); }
    size_t played_bytes() const { return played().bytes.size(); }
    std::vector<std::string> log() const
    {
        std::ifstream file(played_path + ".log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    // Plays the player's upstream to its end.
    void play_through(PlayerPCM& player)
    {
        ASSERT_TRUE(player.play());
        ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
    }

    std::string played_path;
};

TEST_F(PlayerPCMTest, PlaysEveryFrameOfAFile)
{
    for (const char* name : { "pcm16s44.wav", "pcm8m11.wav", "gsm8.wav" }) {
        record_to(name);
        std::unique_ptr<Track> track = create_track(install_fixture(name));
        ASSERT_TRUE(track);
        PCMData expected = pull_all(*create_track(install_fixture(name))->output());
        PlayerPCM player;
        connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&player));
        play_through(player);
        PCMData heard = played();
        EXPECT_EQ(heard.bytes, expected.bytes) << name;
        EXPECT_EQ(heard.channels, expected.channels);
        EXPECT_EQ(heard.rate, expected.rate);
        EXPECT_EQ(player.get_queued_samples(), 0);
        connect_nodes<PCMBlock>(track->output(), nullptr);
    }
}

TEST_F(PlayerPCMTest, TheEqualizerSitsInTheSoundPath)
{
    std::unique_ptr<Track> track = create_track(install_fixture("pcm16s44.wav"));
    ASSERT_TRUE(track);
    Equalizer eq;
    eq.set_frequency(2000);
    eq.set_width(1.5);
    eq.set_amplitude(9);
    PlayerPCM player;
    connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&eq));
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&eq), static_cast<DataSink<PCMBlock>*>(&player));
    eq.reset();
    play_through(player);

    std::unique_ptr<Track> offline = create_track(install_fixture("pcm16s44.wav"));
    Equalizer reference;
    reference.set_frequency(2000);
    reference.set_width(1.5);
    reference.set_amplitude(9);
    connect_nodes(offline->output(), static_cast<DataSink<PCMBlock>*>(&reference));
    PCMData expected = pull_all(reference);
    PCMData heard = played();
    EXPECT_EQ(heard.bytes, expected.bytes);
    // 100 ms of silence first: the equalizer's lookahead.
    std::vector<int16_t> samples = heard.samples16();
    EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 4410 * 2, [](int16_t v) { return v == 0; }));
    EXPECT_NE(samples[4410 * 2 + 500], 0);
}

TEST_F(PlayerPCMTest, VolumeScalesWhatIsHeardAndIsClamped)
{
    std::unique_ptr<Track> track = create_track(install_fixture("pcm16m22.wav"));
    PlayerPCM player;
    player.set_volume(1.5);
    EXPECT_EQ(player.get_volume(), 1.0);
    player.set_volume(-1);
    EXPECT_EQ(player.get_volume(), 0.0);
    player.set_volume(0.5);
    connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&player));
    play_through(player);
    std::vector<int16_t> source = read_wav(fixture_path("pcm16m22.wav")).samples16();
    std::vector<int16_t> heard = played().samples16();
    ASSERT_EQ(heard.size(), source.size());
    for (size_t i = 0; i < heard.size(); i += 97)
        ASSERT_EQ(heard[i], source[i] * 32767 / 65535) << i;
    std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "at 0 volume 32767 32767");
}

TEST_F(PlayerPCMTest, ASeekBeforePlayStartsThereAndTheEndSetsFinished)
{
    std::unique_ptr<Track> track = create_track(install_fixture("pcm16s44.wav"));
    track->reader()->seek_seconds(0.5);
    PlayerPCM player;
    EXPECT_TRUE(player.is_finished());
    connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&player));
    play_through(player);
    std::vector<uint8_t> data = read_wav(fixture_path("pcm16s44.wav")).bytes;
    EXPECT_EQ(played().bytes, std::vector<uint8_t>(data.begin() + 22050 * 4, data.end()));
    // Playing on at the end finds nothing more and is finished again at once.
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(wait_until([&] { return player.is_finished(); }));
    EXPECT_EQ(played().bytes.size(), data.size() - 22050 * 4);
}

TEST_F(PlayerPCMTest, AFormatChangeEndsTheTrackAndReopensInTheNewFormat)
{
    // The first block fills exactly one buffer (200 ms at 8 kHz), so the change falls on a boundary.
    ScriptedSource source;
    source.blocks.push_back(make_block(ramp(1600, 1), 1, 8000));
    source.blocks.push_back(make_block(ramp(2205, 2, 5), 2, 11025));
    PlayerPCM player;
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&source), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(wait_until([&] { return played_bytes() == 3200 + 2205 * 4 && player.is_finished(); }));
    std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "at 0 format 1 16 8000");
    EXPECT_EQ(lines[2], "at 3200 format 2 16 11025");
    std::vector<uint8_t> expected;
    for (const PCMBlock& block : { make_block(ramp(1600, 1), 1, 8000), make_block(ramp(2205, 2, 5), 2, 11025) })
        expected.insert(expected.end(), block.data.data(), block.data.data() + block.data.length());
    EXPECT_EQ(played().bytes, expected);
}

TEST_F(PlayerPCMTest, AFormatTheDeviceRefusesEndsTheTrackInsteadOfPlayingSilence)
{
    std::unique_ptr<Track> track = create_track(install_fixture("pcm24s44.wav"));
    ASSERT_TRUE(track);
    PlayerPCM player;
    connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(wait_until([&] { return player.is_finished(); }, 3000));
    EXPECT_EQ(played_bytes(), 0u);
    EXPECT_EQ(player.get_queued_samples(), 0);
}

class PlayerPCMClockTest : public PlayerPCMTest {
protected:
    void SetUp() override
    {
        PlayerPCMTest::SetUp();
        setenv("CEHOST_AUDIO_SPEED", "1", 1);
        cehost::testing::use_manual_clock(1000);
    }
};

TEST_F(PlayerPCMClockTest, PauseHoldsThePositionAndPlayResumesWhereItStopped)
{
    ScriptedSource source;
    source.blocks.push_back(make_block(ramp(8000, 1), 1, 8000));
    PlayerPCM player;
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&source), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(wait_until([&] { return player.get_queued_samples() == 8000; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cehost::testing::advance_clock(200);
    ASSERT_TRUE(wait_until([&] { return played_bytes() == 3200; }));
    ASSERT_TRUE(player.pause());
    EXPECT_TRUE(player.is_paused());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cehost::testing::advance_clock(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(played_bytes(), 3200u);
    EXPECT_EQ(player.get_queued_samples(), 8000 - 1600);
    // The levels are those of the buffer last returned; mono reads the same on both channels.
    EXPECT_NEAR(player.get_level(0), 15000 / 32768.0, 0.01);
    EXPECT_EQ(player.get_level(5), player.get_level(0));
    EXPECT_EQ(player.get_level(-1), player.get_level(0));
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.is_paused());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cehost::testing::advance_clock(2000);
    ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
    PCMBlock all = make_block(ramp(8000, 1), 1, 8000);
    EXPECT_EQ(played().bytes, std::vector<uint8_t>(all.data.data(), all.data.data() + all.data.length()));
}

TEST_F(PlayerPCMClockTest, QueuedSamplesCountTheFirstBlockPulled)
{
    ScriptedSource source;
    for (int i = 0; i < 3; ++i)
        source.blocks.push_back(make_block(ramp(1000, 1, i * 1000), 1, 8000));
    PlayerPCM player;
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&source), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    // All three blocks are pulled before anything plays: none of them is heard yet.
    ASSERT_TRUE(wait_until([&] { return source.pulls >= 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(player.get_queued_samples(), 3000);
    cehost::testing::advance_clock(100);
    ASSERT_TRUE(wait_until([&] { return played_bytes() == 1600; })) << played_bytes();
    EXPECT_EQ(player.get_queued_samples(), 2200);
    cehost::testing::advance_clock(1000);
    ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
}

TEST_F(PlayerPCMClockTest, ALateCloseOfTheDrainingDeviceDoesNotEndTheNextTrack)
{
    ScriptedSource first, second;
    first.blocks.push_back(make_block(ramp(1600, 1), 1, 8000));
    second.blocks.push_back(make_block(ramp(1600, 1, 99), 1, 8000));
    PlayerPCM player;
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&first), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(wait_until([&] { return first.pulls >= 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        // The worker cannot handle the completions of the last buffers while the test holds the
        // output lock; the close they lead to is then posted after the new play.
        ScopedLock hold(player.lock());
        cehost::testing::advance_clock(1000);
        ASSERT_TRUE(wait_until([&] { return played_bytes() == 3200; }));
        connect_nodes(static_cast<DataSource<PCMBlock>*>(&first), static_cast<DataSink<PCMBlock>*>(nullptr));
        connect_nodes(static_cast<DataSource<PCMBlock>*>(&second), static_cast<DataSink<PCMBlock>*>(&player));
        ASSERT_TRUE(player.play());
    }
    ASSERT_TRUE(wait_until([&] { return second.pulls >= 1 && log().size() >= 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(player.is_finished());
    cehost::testing::advance_clock(1000);
    ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
    EXPECT_EQ(played_bytes(), 6400u);
}

}
