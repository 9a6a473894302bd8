// PlayerPCM against the wav: sink: what is played is compared with what was pulled. The paced sink
// runs many times faster than real time, or on the manual clock where a test needs to hold it.
#include "AudioTestSupport.h"

#include "audio/Equalizer.h"
#include "audio/Filter.h"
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
    // Delayed by 100 ms, and nothing of the end lost.
    EXPECT_EQ(heard.bytes.size(), read_wav(fixture_path("pcm16s44.wav")).bytes.size() + 4410 * 4);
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
    // Playing on at the end finds nothing more: the play cannot sound, and is finished at once.
    EXPECT_FALSE(player.play());
    EXPECT_TRUE(player.is_finished());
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

TEST_F(PlayerPCMTest, APlayThatCannotSoundFailsAndIsFinished)
{
    struct Case {
        const char* what;
        std::wstring path;
    } cases[] = {
        // Refused by the device.
        { "24-bit", install_fixture("pcm24s44.wav") },
        // Read by libmad, refused by the decoder stage: every pull is empty.
        { "12 kHz MP3", install_fixture("mpeg25_12k.mp3") },
        { "empty data chunk", write_device_file("empty.wav", pcm16_wav({}, 2, 44100)) },
    };
    for (const Case& c : cases) {
        std::unique_ptr<Track> track = create_track(c.path);
        ASSERT_TRUE(track) << c.what;
        PlayerPCM player;
        connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&player));
        EXPECT_FALSE(player.play()) << c.what;
        EXPECT_TRUE(player.is_finished()) << c.what;
        EXPECT_EQ(player.get_queued_samples(), 0) << c.what;
        connect_nodes<PCMBlock>(track->output(), nullptr);
    }
    EXPECT_EQ(played_bytes(), 0u);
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
    // The second pull finds the end once the block is written: the sink's clock runs from then.
    ASSERT_TRUE(wait_until([&] { return source.pulls >= 2; }));
    EXPECT_EQ(player.get_queued_samples(), 8000);
    cehost::testing::advance_clock(200);
    ASSERT_TRUE(wait_until([&] { return played_bytes() == 3200; }));
    // The device is paused once pause returns: the position, which follows the clock while the
    // device plays, stays where it was.
    ASSERT_TRUE(player.pause());
    EXPECT_TRUE(player.is_paused());
    cehost::testing::advance_clock(500);
    EXPECT_EQ(player.get_queued_samples(), 8000 - 1600);
    // The levels are those of the buffer last returned; mono reads the same on both channels.
    EXPECT_NEAR(player.get_level(0), 15000 / 32768.0, 0.01);
    EXPECT_EQ(player.get_level(5), player.get_level(0));
    EXPECT_EQ(player.get_level(-1), player.get_level(0));
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.is_paused());
    cehost::testing::advance_clock(2000);
    ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
    PCMBlock all = make_block(ramp(8000, 1), 1, 8000);
    EXPECT_EQ(played().bytes, std::vector<uint8_t>(all.data.data(), all.data.data() + all.data.length()));
}

// Each channel's level is its own peak over the whole buffer: at 8010 Hz a buffer of 200 ms holds
// 1602 frames, so its last frames come after the runs that stereo is measured in.
TEST_F(PlayerPCMClockTest, StereoLevelsAreEachChannelsPeakOverTheWholeBuffer)
{
    std::vector<int16_t> samples(2 * 3000, 100);
    samples[2 * 5 + 1] = -32768;
    samples[2 * 1601] = 12000;
    samples[2 * 1700] = 30000;
    ScriptedSource source;
    source.blocks.push_back(make_block(samples, 2, 8010));
    PlayerPCM player;
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&source), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(wait_until([&] { return source.pulls >= 2; }));
    cehost::testing::advance_clock(200);
    ASSERT_TRUE(wait_until([&] { return player.get_level(1) > 0; }));
    EXPECT_DOUBLE_EQ(player.get_level(0), 12000 / 32768.0) << "the buffer's last frame, after its last run";
    EXPECT_DOUBLE_EQ(player.get_level(1), 1.0) << "-32768 is a full-scale peak";
    ASSERT_TRUE(player.stop());
}

TEST_F(PlayerPCMClockTest, QueuedSamplesCountTheFirstBlockPulled)
{
    ScriptedSource source;
    for (int i = 0; i < 3; ++i)
        source.blocks.push_back(make_block(ramp(1000, 1, i * 1000), 1, 8000));
    PlayerPCM player;
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&source), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    // All three blocks are pulled before anything plays, while the clock stands: none of them
    // is heard yet.
    ASSERT_TRUE(wait_until([&] { return source.pulls >= 4; }));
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
    // The first block is queued and the upstream has ended: the device drains, and its close can
    // come only once the clock moves, after the next play.
    ASSERT_TRUE(wait_until([&] { return first.pulls >= 2 && player.get_queued_samples() == 1600; }));
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&first), static_cast<DataSink<PCMBlock>*>(nullptr));
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&second), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    cehost::testing::advance_clock(200);
    // The second device opens after the first one's close was handled.
    ASSERT_TRUE(wait_until([&] { return second.pulls >= 1 && log().size() >= 4; }));
    EXPECT_FALSE(player.is_finished());
    cehost::testing::advance_clock(1000);
    ASSERT_TRUE(wait_until([&] { return player.is_finished(); }));
    EXPECT_EQ(played_bytes(), 6400u);
}

// Passes on at most one buffer's worth (200 ms at 8 kHz) per pull and counts the pulls: the second
// pull comes once the output has written its first buffer, which starts the sink's clock.
class PullCounter : public Filter {
public:
    void pull(PCMBlock& out, int units) override
    {
        ScopedLock guard(lock());
        ++pulls;
        out = pull_upstream(std::min(units, 1600));
    }

    std::atomic<int> pulls {};

protected:
    PCMBlock process(const PCMBlock& in) override { return in; }
};

// Moves the clock in 100 ms steps, giving the sink and the worker a moment after each, until done.
template <typename Predicate>
bool advance_until(Predicate done)
{
    for (int step = 0; step < 1000 && !done(); ++step) {
        cehost::testing::advance_clock(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// What is heard after a stop, a track change (a stop and a play at once) and a restart at another
// position, from each state of the output. Track A's sample i is i, track B's is -1 - i, so what is
// heard names the track and the position it came from.
TEST_F(PlayerPCMClockTest, WhatIsHeardFollowsAStopATrackChangeAndARestart)
{
    constexpr int rate = 8000;
    std::vector<int16_t> a_samples(4 * rate), b_samples(rate);
    for (size_t i = 0; i < a_samples.size(); ++i)
        a_samples[i] = static_cast<int16_t>(i);
    for (size_t i = 0; i < b_samples.size(); ++i)
        b_samples[i] = static_cast<int16_t>(-1 - static_cast<int>(i));
    const std::wstring a_path = write_device_file("a.wav", pcm16_wav(a_samples, 1, rate));
    const std::wstring b_path = write_device_file("b.wav", pcm16_wav(b_samples, 1, rate));

    enum class Before { idle, playing, paused, draining };
    enum class Action { stop, stop_then_play, restart };
    struct Span {
        const std::vector<int16_t>& track;
        int from, to;
    };
    const auto& A = a_samples;
    const auto& B = b_samples;
    struct Case {
        Before before;
        Action action;
        bool finished;
        std::vector<Span> heard;
    } cases[] = {
        // A stop after nothing, then a play of B.
        { Before::idle, Action::stop, true, { { B, 0, 8000 } } },
        { Before::idle, Action::stop_then_play, false, { { B, 0, 8000 } } },
        // A finished output is only moved: the next play starts there.
        { Before::idle, Action::restart, true, { { A, 24000, 32000 } } },
        // 200 ms of A heard.
        { Before::playing, Action::stop, true, { { A, 0, 1600 }, { B, 0, 8000 } } },
        { Before::playing, Action::stop_then_play, false, { { A, 0, 1600 }, { B, 0, 8000 } } },
        { Before::playing, Action::restart, false, { { A, 0, 1600 }, { A, 24000, 32000 } } },
        // 200 ms of A heard, then paused; a restart stays paused until the next play.
        { Before::paused, Action::stop, true, { { A, 0, 1600 }, { B, 0, 8000 } } },
        { Before::paused, Action::stop_then_play, false, { { A, 0, 1600 }, { B, 0, 8000 } } },
        { Before::paused, Action::restart, false, { { A, 0, 1600 }, { A, 24000, 32000 } } },
        // A's last 200 ms are queued and its end is pulled; 100 ms of them are heard.
        { Before::draining, Action::stop, true, { { A, 30400, 31200 }, { B, 0, 8000 } } },
        { Before::draining, Action::stop_then_play, false, { { A, 30400, 31200 }, { B, 0, 8000 } } },
        { Before::draining, Action::restart, false, { { A, 30400, 31200 }, { A, 24000, 32000 } } },
    };
    int number = 0;
    for (const Case& c : cases) {
        record_to("case" + std::to_string(number));
        SCOPED_TRACE(number++);
        std::unique_ptr<Track> a = create_track(a_path);
        std::unique_ptr<Track> b = create_track(b_path);
        ASSERT_TRUE(a && b);
        PullCounter counter;
        PlayerPCM player;
        connect_nodes(a->output(), static_cast<DataSink<PCMBlock>*>(&counter));
        connect_nodes(static_cast<DataSource<PCMBlock>*>(&counter), static_cast<DataSink<PCMBlock>*>(&player));
        auto change_to_b = [&] {
            connect_nodes<PCMBlock>(a->output(), nullptr);
            connect_nodes(b->output(), static_cast<DataSink<PCMBlock>*>(&counter));
        };

        if (c.before != Before::idle) {
            if (c.before == Before::draining)
                a->reader()->seek(a->reader()->seconds_to_units(3.8));
            ASSERT_TRUE(player.play());
            ASSERT_TRUE(wait_until([&] { return counter.pulls >= 2; }));
            const int ms = c.before == Before::draining ? 100 : 200;
            cehost::testing::advance_clock(ms);
            ASSERT_TRUE(wait_until([&] { return played_bytes() == static_cast<size_t>(ms * rate / 1000 * 2); }))
                << played_bytes();
        }
        if (c.before == Before::paused) {
            ASSERT_TRUE(player.pause());
            cehost::testing::advance_clock(500);
        }

        switch (c.action) {
        case Action::stop:
            ASSERT_TRUE(player.stop());
            break;
        case Action::stop_then_play:
            ASSERT_TRUE(player.stop());
            change_to_b();
            ASSERT_TRUE(player.play());
            break;
        case Action::restart:
            ASSERT_TRUE(player.restart(*a, a->reader()->seconds_to_units(3.0), nullptr));
            break;
        }
        EXPECT_EQ(player.is_finished(), c.finished);
        EXPECT_EQ(player.is_paused(), c.before == Before::paused && c.action == Action::restart);

        if (player.is_paused()) {
            // The new position is queued on a paused device, whose position holds however the clock moves.
            ASSERT_TRUE(wait_until([&] { return player.get_queued_samples() == 8000; }));
            cehost::testing::advance_clock(500);
            EXPECT_EQ(player.get_queued_samples(), 8000);
            ASSERT_TRUE(player.play());
        } else if (player.is_finished()) {
            // Once nothing is queued, whatever a stop left playing has been heard.
            ASSERT_TRUE(advance_until([&] { return player.get_queued_samples() == 0; }));
            if (c.action == Action::stop)
                change_to_b();
            ASSERT_TRUE(player.play());
        }
        ASSERT_TRUE(advance_until([&] { return player.is_finished(); }));

        std::vector<int16_t> expected;
        for (const Span& span : c.heard)
            expected.insert(expected.end(), span.track.begin() + span.from, span.track.begin() + span.to);
        std::vector<int16_t> heard = played().samples16();
        ASSERT_EQ(heard.size(), expected.size());
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(PlayerPCMClockTest, ARestartThrowsAwayWhatTheEqualizerHeldOfTheOldPosition)
{
    constexpr int rate = 8000;
    // Below 0.75 of full scale, where the limiter leaves samples as they are.
    std::vector<int16_t> samples(2 * rate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i);
    std::unique_ptr<Track> track = create_track(write_device_file("a.wav", pcm16_wav(samples, 1, rate)));
    ASSERT_TRUE(track);
    // A gain this small keeps every sample within a step of its value: the position still shows.
    Equalizer eq;
    eq.set_frequency(1000);
    eq.set_amplitude(0.0001);
    PullCounter counter;
    PlayerPCM player;
    connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&eq));
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&eq), static_cast<DataSink<PCMBlock>*>(&counter));
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&counter), static_cast<DataSink<PCMBlock>*>(&player));
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(wait_until([&] { return counter.pulls >= 2; }));
    cehost::testing::advance_clock(200);
    ASSERT_TRUE(wait_until([&] { return played_bytes() == 3200; }));
    ASSERT_TRUE(player.restart(*track, track->reader()->seconds_to_units(1.5), &eq));
    ASSERT_TRUE(advance_until([&] { return player.is_finished(); }));

    // Each start of the line is 100 ms of silence; the end brings out the line's last 100 ms.
    std::vector<int16_t> expected(800, 0);
    expected.insert(expected.end(), samples.begin(), samples.begin() + 800);
    expected.insert(expected.end(), 800, 0);
    expected.insert(expected.end(), samples.begin() + 12000, samples.end());
    std::vector<int16_t> heard = played().samples16();
    ASSERT_EQ(heard.size(), expected.size());
    EXPECT_LE(max_difference(heard, 0, expected, 0, expected.size()), 1);
}

}
