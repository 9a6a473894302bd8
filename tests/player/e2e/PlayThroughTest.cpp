// Whole folders played by the program, in order, shuffled and repeated, and a phone call in the
// middle of a file: what the sound output took, told apart by the ramps of the files.
#include "E2eSupport.h"

#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "gui/controls/Control.h"
#include "host/testing/DeviceFolders.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"
#include "player/PanelPlay.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Three short tracks (and a file that does not play between them in path order); each ramp starts
// at a frame no other track reaches, so every sample tells its track.
constexpr int track_frames = 4096;
constexpr int track_first[] = { 0, 8192, 16384 };

std::vector<std::wstring> make_album()
{
    std::vector<std::wstring> paths;
    const wchar_t* names[] = { L"1 Intro.wav", L"2 Song.wav", L"3 Outro.wav" };
    for (int i = 0; i < 3; ++i)
        paths.push_back(make_ramp_wav(L"\\My Documents\\Album\\" + std::wstring(names[i]), track_frames, 8192, 1,
                                      track_first[i]));
    make_device_file(L"\\My Documents\\Album\\1b Broken.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
    return paths;
}

// The track whose ramp a segment comes from, -1 for none.
int track_of(const Segment& segment)
{
    for (int i = 0; i < 3; ++i)
        if (segment.first >= track_first[i] && segment.first < track_first[i] + track_frames)
            return i;
    return -1;
}

std::vector<int> tracks_heard(const std::vector<Segment>& heard)
{
    std::vector<int> tracks;
    for (const Segment& segment : heard)
        tracks.push_back(track_of(segment));
    return tracks;
}

// Every segment but the last (which the exit may cut) is a whole track from its first frame.
void expect_whole_tracks(const std::vector<Segment>& heard)
{
    for (size_t i = 0; i + 1 < heard.size(); ++i) {
        const int track = track_of(heard[i]);
        ASSERT_GE(track, 0) << "segment " << i << " is of no track";
        EXPECT_EQ(heard[i].first, track_first[track]) << "segment " << i;
        EXPECT_EQ(heard[i].length, track_frames) << "segment " << i;
    }
}

bool is_permutation_of_album(std::vector<int> tracks)
{
    std::sort(tracks.begin(), tracks.end());
    return tracks == std::vector<int> { 0, 1, 2 };
}

Document& document() { return *Document::instance; }

TEST(PlayThrough, AFolderInOrderPlaysEachFileWholeAndStopsAtItsEnd)
{
    install_program_folder();
    set_play_order(false, false);
    const auto album = make_album();
    RecordedSound sound("in-order");
    fast_sound();
    bool stopped = false;
    run_player(album[0], {
        [&] {
            stopped = run_until([] { return !document().is_playing(); });
            exit_player();
        },
    });
    EXPECT_TRUE(stopped);
    const auto heard = segments(sound.samples());
    EXPECT_EQ(tracks_heard(heard), (std::vector<int> { 0, 1, 2 }));
    // The last track ended by itself, so it is whole too.
    expect_whole_tracks(heard);
    if (!heard.empty()) {
        EXPECT_EQ(heard.back().length, track_frames);
    }
}

TEST(PlayThrough, RepeatStartsTheFolderAgainAfterItsLastFile)
{
    install_program_folder();
    set_play_order(false, true);
    const auto album = make_album();
    RecordedSound sound("repeat");
    fast_sound();
    run_player(album[1], {
        [&] {
            EXPECT_TRUE(run_until([&] { return segments(sound.samples()).size() >= 4; }));
            EXPECT_TRUE(document().is_playing());
            exit_player();
        },
    });
    auto heard = segments(sound.samples());
    ASSERT_GE(heard.size(), 4u);
    heard.resize(4);
    // From the file on the command line to the end, then from the folder's first file.
    EXPECT_EQ(tracks_heard(heard), (std::vector<int> { 1, 2, 0, 1 }));
    expect_whole_tracks(heard);
}

TEST(PlayThrough, AShuffledFolderPlaysEveryFileOnceAndStops)
{
    install_program_folder();
    set_play_order(true, false);
    const auto album = make_album();
    RecordedSound sound("shuffle");
    fast_sound();
    bool stopped = false;
    run_player(album[2], {
        [&] {
            stopped = run_until([] { return !document().is_playing(); });
            exit_player();
        },
    });
    EXPECT_TRUE(stopped);
    const auto heard = segments(sound.samples());
    const auto tracks = tracks_heard(heard);
    ASSERT_EQ(tracks.size(), 3u);
    // The file the user chose comes first.
    EXPECT_EQ(tracks.front(), 2);
    EXPECT_TRUE(is_permutation_of_album(tracks));
    expect_whole_tracks(heard);
}

TEST(PlayThrough, AShuffledFolderWithRepeatPlaysEveryFileOnceARound)
{
    install_program_folder();
    set_play_order(true, true);
    const auto album = make_album();
    RecordedSound sound("shuffle-repeat");
    fast_sound();
    run_player(album[0], {
        [&] {
            EXPECT_TRUE(run_until([&] { return segments(sound.samples()).size() >= 7; }));
            exit_player();
        },
    });
    auto heard = segments(sound.samples());
    ASSERT_GE(heard.size(), 7u);
    heard.resize(7);
    expect_whole_tracks(heard);
    const auto tracks = tracks_heard(heard);
    EXPECT_TRUE(is_permutation_of_album({ tracks.begin(), tracks.begin() + 3 }));
    EXPECT_TRUE(is_permutation_of_album({ tracks.begin() + 3, tracks.begin() + 6 }));
}

// The call pauses the output where it is and the end of the call resumes it there: the file's
// frames are heard once each, in order, across the pause.
TEST(PlayThrough, APhoneCallPausesAndResumesWithoutLosingOrRepeatingSound)
{
    install_program_folder();
    RecordedSound sound("call");
    const std::wstring path = make_ramp_wav(L"\\My Documents\\Talk.wav", 8192 * 30);
    size_t at_call = 0;
    run_player(path, {
        [&] {
            ASSERT_TRUE(sound.wait_for_samples(4096));
            set_phone_call(true);
            EXPECT_TRUE(run_until([] { return document().output.is_paused(); }));
            at_call = sound.samples().size();
            set_phone_call(false);
            EXPECT_TRUE(run_until([] { return !document().output.is_paused(); }));
            EXPECT_TRUE(sound.wait_for_samples(at_call + 8192));
            exit_player();
        },
    });
    const auto heard = segments(sound.samples());
    ASSERT_EQ(heard.size(), 1u) << "the sound broke at frame " << (heard.size() > 1 ? heard[1].first : 0);
    EXPECT_EQ(heard[0].first, 0);
    EXPECT_GT(heard[0].length, int(at_call));
}

}

namespace {

// A 16-bit mono PCM file of a square wave near 80 Hz at 8192 frames a second: where the equalizer
// lifts the bass, so that what it does shows in every sample.
std::vector<int16_t> make_bass_wav(const std::wstring& device_path, int frames)
{
    std::vector<int16_t> samples(size_t(frames), 0);
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = int16_t((i / 51) % 2 ? 6000 : -6000);
    auto put = [](std::string& bytes, uint32_t value, int size) {
        for (int b = 0; b < size; ++b)
            bytes.push_back(char((value >> (8 * b)) & 0xFF));
    };
    std::string bytes = "RIFF";
    put(bytes, uint32_t(36 + frames * 2), 4);
    bytes += "WAVEfmt ";
    put(bytes, 16, 4);
    put(bytes, 1, 2);
    put(bytes, 1, 2);
    put(bytes, 8192, 4);
    put(bytes, 8192 * 2, 4);
    put(bytes, 2, 2);
    put(bytes, 16, 2);
    bytes += "data";
    put(bytes, uint32_t(frames * 2), 4);
    for (int16_t sample : samples)
        put(bytes, uint16_t(sample), 2);
    make_device_file(device_path, bytes);
    return samples;
}

size_t differing(const std::vector<int16_t>& heard, const std::vector<int16_t>& file, size_t from, size_t to)
{
    size_t count = 0;
    for (size_t i = from; i < to; ++i)
        count += heard[i] != file[i];
    return count;
}

// The equalizer chosen in the Menu shapes what is heard once the sound the output had queued
// has played, and chosen again gives the file back sample for sample. A single file from its
// start: sample i heard is frame i, but for the equalizer's look-ahead while it is on.
TEST(PlayThrough, TheEqualizerChangesTheSoundAndOffGivesTheFileBack)
{
    install_program_folder();
    RecordedSound sound("equalizer");
    fast_sound();
    const auto file = make_bass_wav(L"\\My Documents\\Bass.wav", 8192 * 60);
    // The most the output holds ahead of what is heard: its six buffers of 200 ms and the block of
    // 16384 frames it last pulled, which a slow run may have taken just before the change.
    constexpr size_t queued = 6 * 8192 / 5 + 16384;
    constexpr size_t phase = 8192 * 5;
    size_t turned_on = 0, turned_off = 0;
    run_player(L"\\My Documents\\Bass.wav", {
        [&] {
            ASSERT_TRUE(sound.wait_for_samples(4096));
            choose_from_menu(L"Equalizer");
            turned_on = sound.samples().size();
            ASSERT_TRUE(sound.wait_for_samples(turned_on + phase));
            choose_from_menu(L"Equalizer");
            turned_off = sound.samples().size();
            ASSERT_TRUE(sound.wait_for_samples(turned_off + phase));
            exit_player();
        },
    });
    const auto heard = sound.samples();
    ASSERT_GE(heard.size(), turned_off + phase);
    ASSERT_LE(heard.size(), file.size());
    EXPECT_EQ(differing(heard, file, 0, turned_on), 0u);
    const size_t lifted = differing(heard, file, turned_on + queued, turned_off);
    EXPECT_GT(lifted, (turned_off - turned_on - queued) / 2) << "the equalizer left the sound as it was";
    EXPECT_EQ(differing(heard, file, turned_off + queued, heard.size()), 0u) << "the sound is not the file's again";
}

}

namespace {

namespace driver = cehost::testing;

// The volumes the output gave the device, from the log beside the wav: sink's file of that
// RecordedSound name ("at N volume LEFT RIGHT").
std::vector<std::pair<unsigned, unsigned>> device_volumes(const std::string& sound_name)
{
    std::ifstream in(driver::device_root() + "/../" + sound_name + "-" + std::to_string(getpid()) + ".wav.log");
    std::vector<std::pair<unsigned, unsigned>> volumes;
    std::string at, word;
    unsigned long long offset = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        unsigned left = 0, right = 0;
        if (fields >> at >> offset >> word && word == "volume" && fields >> left >> right)
            volumes.emplace_back(left, right);
    }
    return volumes;
}

// A tap in the middle of the volume bar halves the device's volume at once, and the next start
// opens the device at that volume.
TEST(PlayThrough, TheVolumeBarTappedSetsTheDeviceAndTheNextStartKeepsIt)
{
    if (MAIN_TEST_SMARTPHONE)
        GTEST_SKIP() << "a Smartphone sets the volume with its keys only";
    install_program_folder();
    const std::wstring path = make_ramp_wav(L"\\My Documents\\Talk.wav", 8192 * 30);
    std::vector<std::pair<unsigned, unsigned>> first, second;
    {
        RecordedSound sound("volume-first");
        run_player(path, {
            [&] {
                ASSERT_TRUE(sound.wait_for_open());
                auto* panel = dynamic_cast<PanelPlay*>(main_form().find_control(L"panelPlay"));
                ASSERT_NE(panel, nullptr);
                ASSERT_TRUE(run_until([&] { return panel->get_visible(); }));
                Control* bar = &panel->levels().volume();
                RECT window {};
                GetWindowRect(main_form().get_window(), &window);
                // Controls inside panels are placed in form pixels too.
                const Point at = bar->get_position() + Point { bar->get_size().x / 2, bar->get_size().y / 2 };
                driver::tap(window.left + at.x, window.top + at.y);
                driver::run_until_idle();
                exit_player();
            },
        });
        first = device_volumes("volume-first");
    }
    RecordedSound sound("volume-second");
    run_player(path, {
        [&] {
            ASSERT_TRUE(sound.wait_for_open());
            exit_player();
        },
    });
    second = device_volumes("volume-second");
    ASSERT_GE(first.size(), 2u);
    // Full at the start, then half on both channels.
    EXPECT_EQ(first.front(), std::make_pair(0xFFFFu, 0xFFFFu));
    EXPECT_NEAR(double(first.back().first), 0x8000, 0x200);
    EXPECT_EQ(first.back().first, first.back().second);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), first.back());
}

}
