// The demo device's tracks, opened by the player's track factory and decoded to their end: each
// format and coding the player reads is there, in the folder the demo promises, and plays whole.
#include "audio/PCMBlock.h"
#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// One track and what the player should report for it. The rows below fill the fields by position,
// so a new or moved field changes every row.
struct DemoTrack {
    const wchar_t* path;
    const wchar_t* format;
    int channels;
    int sample_rate;
    // Compared twice, with the length the reader reports and with the length actually decoded,
    // each within 0.2 seconds.
    double seconds;
    const wchar_t* title;
};

// GoogleTest finds this overload by the argument's type and shows the path of a failing case
// instead of the struct's raw bytes.
void PrintTo(const DemoTrack& t, std::ostream* os) { *os << testing::PrintToString(std::wstring(t.path)); }

class DemoTracks : public testing::TestWithParam<DemoTrack> {
protected:
    void SetUp() override
    {
        // Runs before each case, so files from the case before may already be there; without
        // overwrite_existing the copy would throw on them.
        std::filesystem::copy(MELORAN_DEMO_TRACKS, cehost::testing::device_root(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_P(DemoTracks, OpensInItsFormatAndDecodesToItsEnd)
{
    const DemoTrack& t = GetParam();
    std::unique_ptr<Track> track = create_track(t.path);
    // Stops here on a null track, which the lines below would dereference.
    ASSERT_TRUE(track);
    EXPECT_EQ(track->format_name(), t.format);
    EXPECT_EQ(track->title(), t.title) << "an MP3 is titled by its tag, any other file by its name";
    FileReader& reader = *track->reader();
    EXPECT_EQ(reader.channels(), t.channels);
    EXPECT_EQ(reader.sample_rate(), t.sample_rate);
    EXPECT_NEAR(reader.length_seconds(), t.seconds, 0.2);

    // The whole file comes out as sound, at the reader's own format, with no block refused.
    int64_t frames = 0;
    // An empty block marks the end. The cap keeps a track that never gives one from hanging the
    // test.
    for (int pulls = 0; pulls < 100000; ++pulls) {
        PCMBlock block;
        track->output()->pull(block, 4096);
        if (block.empty())
            break;
        EXPECT_EQ(block.sample_rate, t.sample_rate);
        frames += block.frames();
    }
    // For 8.4 seconds at 44100 Hz this expects about 370440 frames, give or take 8820. The cast
    // keeps the fraction that integer division would drop.
    EXPECT_NEAR(double(frames) / t.sample_rate, t.seconds, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoTracks, testing::Values(
    DemoTrack { L"\\My Documents\\Chimes (PCM).wav", L"PCM", 2, 44100, 8.4, L"Chimes (PCM).wav" },
    DemoTrack { L"\\My Documents\\Bells (ADPCM).wav", L"ADPCM", 1, 22050, 6.0, L"Bells (ADPCM).wav" },
    DemoTrack { L"\\My Documents\\Voice memo (GSM).wav", L"GSM", 1, 8000, 6.0, L"Voice memo (GSM).wav" },
    DemoTrack { L"\\My Documents\\Sunrise.mp3", L"mp3", 2, 44100, 5.18, L"Sunrise" },
    DemoTrack { L"\\My Documents\\Waves.ogg", L"Vorbis", 2, 44100, 6.75, L"Waves.ogg" },
    DemoTrack { L"\\My Documents\\Glass.mpc", L"MPC", 2, 44100, 3.5, L"Glass.mpc" },
    DemoTrack { L"\\My Documents\\Four Seasons\\03 Autumn.mpc", L"MPC", 2, 44100, 4.8, L"03 Autumn.mpc" },
    DemoTrack { L"\\My Documents\\Audiobook - The Lighthouse\\Chapter 2.mp3", L"mp3", 1, 22050, 40.1, L"Chapter 2" },
    DemoTrack { L"\\Storage Card\\Music\\Clock.wav", L"PCM", 1, 11025, 3.5, L"Clock.wav" },
    DemoTrack { L"\\Storage Card\\Music\\Rain.ogg", L"Vorbis", 2, 32000, 4.4, L"Rain.ogg" }),
    [](const testing::TestParamInfo<DemoTrack>& info) {
        // GoogleTest takes only letters, digits and underscores in a case name, and each name
        // once: "\Storage Card\Music\Rain.ogg" becomes "_Storage_Card_Music_Rain_ogg". Paths
        // differing only in punctuation would clash.
        std::string name;
        for (const wchar_t* c = info.param.path; *c; ++c)
            name += std::isalnum(static_cast<int>(*c)) && *c < 128 ? char(*c) : '_';
        return name;
    });

}
