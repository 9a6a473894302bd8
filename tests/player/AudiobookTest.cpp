// The audiobook round trip on the manual clock: play, stop partway, a new Document from the saved
// settings, and the resumed sound goes on from the last sample heard: nothing repeated, nothing
// skipped.
#include "PlayerTestSupport.h"

#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A power of two, so that positions in seconds are exact.
constexpr int rate = 8192;
const wchar_t chapter[] = L"\\Storage Card\\Books\\chapter.wav";

class AudiobookTest : public testing::Test {
protected:
    void SetUp() override
    {
        make_app_folder();
        make_ramp_wav(chapter, rate * 3, rate);
        make_ramp_wav(L"\\Storage Card\\Books\\next.wav", rate, rate, 1, 30000);
        cehost::testing::use_manual_clock(1000);
    }

    // Starts the chapter as the "PlayAudiobook" command does.
    static void play_audiobook(Document& document)
    {
        document.audiobook = true;
        document.playlist.random = false;
        document.playlist.build(L"\\Storage Card\\Books");
        ASSERT_TRUE(document.playlist.select(chapter));
        document.step(0);
        ASSERT_TRUE(document.is_playing());
    }

    // Moves the clock by 125 ms steps (1024 frames), each once the output has refilled the buffers
    // the sink gave back (else the sink would run dry, which time passing at its own pace never
    // makes it do); after each, waits until the Document counts the step as heard and the sink has
    // taken every frame since `from`, `lag` frames of silence first among them. The position
    // heard, in frames.
    static size_t hear(Document& document, const RecordedSound& sound, int steps, size_t from = 0, size_t lag = 0)
    {
        EXPECT_TRUE(sound.wait_for_open());
        document.output.get_queued_samples();
        size_t heard = 0;
        for (int i = 1; i <= steps; ++i) {
            EXPECT_TRUE(cehost::testing::wait_for_other_threads());
            cehost::testing::advance_clock(125);
            // The sink's clock may lag by a part of a frame.
            const size_t due = from + size_t(i) * 1024 - 1 - lag;
            EXPECT_TRUE(wait_until([&] { return size_t(document.audible_seconds() * rate) >= due; }));
            heard = size_t(document.audible_seconds() * rate);
            EXPECT_TRUE(sound.wait_for_samples(heard - from + lag));
        }
        return heard;
    }

    static int saved_position()
    {
        Document document;
        document.load_settings();
        document.audiobook = true;
        return document.bookmark_position(chapter);
    }
};

TEST_F(AudiobookTest, AResumeGoesOnFromTheLastSampleHeard)
{
    size_t heard = 0;
    {
        RecordedSound first("first");
        Document document;
        document.load_settings();
        play_audiobook(document);
        heard = hear(document, first, 10);
        EXPECT_NEAR(double(heard), 1.25 * rate, 1);
        document.stop();
        std::vector<int16_t> samples = first.samples();
        ASSERT_EQ(samples.size(), heard);
        ASSERT_GT(heard, 0u);
        EXPECT_EQ(samples.back(), ramp_sample(int(heard) - 1));
    }
    EXPECT_EQ(saved_position(), int(heard) * 2) << "bytes of the data heard, not of the data read";

    RecordedSound second("second");
    Document document;
    document.load_settings();
    play_audiobook(document);
    EXPECT_EQ(hear(document, second, 1, heard), heard + rate / 8);
    ASSERT_FALSE(second.samples().empty());
    EXPECT_EQ(second.samples().front(), ramp_sample(int(heard)));
}

// The bookmark is saved under the file that played, also when the play list names the next one by
// then, and whatever ends the track.
TEST_F(AudiobookTest, EveryEndOfATrackSavesItsBookmark)
{
    make_device_file(L"\\Storage Card\\Books\\broken.mp3", "no audio");
    const struct {
        const char* name;
        void (*end)(std::unique_ptr<Document>&);
    } endings[] = {
        { "step", [](std::unique_ptr<Document>& d) { d->step(1); } },
        { "failed-play", [](std::unique_ptr<Document>& d) { d->play(L"\\Storage Card\\Books\\broken.mp3"); } },
        { "end-of-run", [](std::unique_ptr<Document>& d) { d.reset(); } },
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        DeleteFileW(L"\\Program Files\\Meloran\\Settings.xml");
        RecordedSound sound(ending.name);
        auto document = std::make_unique<Document>();
        play_audiobook(*document);
        const size_t heard = hear(*document, sound, 4);
        ASSERT_GT(heard, 0u);
        ending.end(document);
        document.reset();
        EXPECT_EQ(saved_position(), int(heard) * 2);
    }
}

// With the equalizer on, its delay line holds 100 ms of what was read and the first 100 ms out
// are silence: the bookmark is the frame heard last, counted back through that delay. A gain
// of 0.05 dB leaves each sample within a step or two of the ramp, so the frames stay readable.
TEST_F(AudiobookTest, TheEqualizersDelayIsNotCountedAsHeard)
{
    make_device_file(L"\\Program Files\\Meloran\\Equalizer.xml",
                     "<Equalizer Frequency=\"80\" Width=\"1\" Amplitude=\"0.05\"/>");
    const size_t delay = rate / 10;
    size_t heard = 0;
    {
        RecordedSound first("first");
        Document document;
        document.set_equalizer(true);
        play_audiobook(document);
        heard = hear(document, first, 10, 0, delay);
        document.stop();
        std::vector<int16_t> samples = first.samples();
        ASSERT_EQ(samples.size(), heard + delay);
        EXPECT_NEAR(ramp_frame(samples.back()), int(heard) - 1, 2);
    }
    EXPECT_EQ(saved_position(), int(heard) * 2);

    RecordedSound second("second");
    Document document;
    document.load_settings();
    ASSERT_TRUE(document.is_equalizer_on());
    play_audiobook(document);
    hear(document, second, 2, heard, delay);
    std::vector<int16_t> samples = second.samples();
    ASSERT_GT(samples.size(), delay + 10);
    EXPECT_EQ(samples[delay - 1], 0) << "the delay line starts silent";
    EXPECT_NEAR(ramp_frame(samples[delay]), int(heard), 2);
}

}
