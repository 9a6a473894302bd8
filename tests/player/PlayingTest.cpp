// The Document playing for real through the wav: sink: a folder to its end, shuffle and repeat,
// the events of plays that fail, the search of step, opening a file from outside, and seeking.
#include "PlayerTestSupport.h"

#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "host/testing/Clock.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using Events = std::vector<int>;
// Shorter than the 5000 frames between the starts of two files, so their ranges do not overlap.
// Four files reach frame 3 * 5000 + 2000 = 17000, well inside the 32768 the ramp can tell apart.
constexpr int frames_per_file = 2000;

// The ramp files of a folder start 5000 frames apart, so what was heard names its file.
std::vector<std::wstring> make_folder(const std::wstring& folder, int count)
{
    // Names run a.wav, b.wav and so on, which makes the path order the order of the numbers: the
    // third file, c.wav, starts at frame 10000.
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(make_ramp_wav(folder + L"\\" + wchar_t(L'a' + i) + L".wav", frames_per_file, 8192, 1, 5000 * i));
    return paths;
}

// Which file each run of heard samples came from, in the order heard; -1 for a run that is not a
// whole file from its start.
std::vector<int> files_heard(const std::vector<int16_t>& samples)
{
    std::vector<int> files;
    // Reads the recording in steps of one file length, which works because the files are mono and
    // equally long. Samples 10000, 10001 and on up to 11999 are reported as file 2. A file cut
    // short, or a gap between two files, gives -1 there and may throw off the steps after it.
    for (size_t at = 0; at < samples.size(); at += frames_per_file) {
        const int first = ramp_frame(samples[at]);
        // The length is checked here so that the loop below cannot read past the end when the last
        // run is incomplete.
        bool whole = first % 5000 == 0 && at + frames_per_file <= samples.size();
        for (int i = 0; whole && i < frames_per_file; ++i)
            whole = ramp_frame(samples[at + size_t(i)]) == first + i;
        files.push_back(whole ? first / 5000 : -1);
    }
    return files;
}

// Each test gets its own recording and the folder for the settings. The environment is complete
// before the test body runs, so a Document made there finds the sink already chosen.
class PlayingTest : public testing::Test {
protected:
    void SetUp() override
    {
        make_app_folder();
        setenv("CEHOST_AUDIO_SPEED", "25", 1);
    }

    // From the folder's first file, in path order, once through.
    static void play_in_order(Document& document, const std::wstring& folder)
    {
        // Must be set before the build, since a new playlist shuffles and repeats by default.
        document.playlist.random = false;
        document.playlist.repeat = false;
        document.playlist.build(folder);
        document.playlist.set_index(0);
        // A step of 0 plays the entry the index stands on, without moving.
        document.step(0);
    }

    // What the main form's timer does at the end of a file.
    void play_on(Document& document, int files)
    {
        // Stops early once nothing plays, for otherwise the wait below would depend on an output
        // that has ended. With n files left to hear, n steps are needed: the last one runs past
        // the end and stops the playback.
        for (int i = 0; i < files && document.is_playing(); ++i) {
            ASSERT_TRUE(wait_until([&] { return document.output.is_finished(); }));
            document.step(1);
        }
    }

    // A member rather than a local, so it is destroyed after the Document of the test body, and
    // the file is removed when nothing plays into it any more.
    RecordedSound sound { "played" };
};

TEST_F(PlayingTest, AFolderPlaysToItsEndInPathOrder)
{
    make_folder(L"\\Music", 3);
    Document document;
    EventRecorder events;
    play_in_order(document, L"\\Music");
    // The first play reads the folder, stops whatever came before, and then reports the new file;
    // the STOPPED comes even though nothing was playing.
    EXPECT_EQ(events.take(), (Events { Document::FOLDER_READ, Document::STOPPED, Document::PLAYING }));
    EXPECT_EQ(document.current_path(), L"\\Music\\a.wav");
    // The first two steps start b.wav and c.wav, each with a STOPPED and a PLAYING. The third
    // finds no further entry and gives the single STOPPED at the end.
    play_on(document, 3);
    EXPECT_FALSE(document.is_playing());
    EXPECT_EQ(files_heard(sound.samples()), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(events.take(), (Events { Document::STOPPED, Document::PLAYING, Document::STOPPED, Document::PLAYING,
                                       Document::STOPPED }));
}

TEST_F(PlayingTest, ShuffleHearsEveryFileOnceAndRepeatGoesOn)
{
    make_folder(L"\\Music", 4);
    Document document;
    // The playlist keeps its defaults here, random and repeat. The select puts c.wav at the front,
    // and the step of 0 starts with it.
    document.playlist.build(L"\\Music");
    ASSERT_TRUE(document.playlist.select(L"\\Music\\c.wav"));
    document.step(0);
    play_on(document, 4);
    EXPECT_TRUE(document.is_playing()) << "Repeat goes on past the end";
    document.stop();
    std::vector<int> heard = files_heard(sound.samples());
    // After the fourth file the list wraps and a fifth begins, which the stop may cut anywhere.
    // The comparison is therefore limited to the first four runs.
    ASSERT_GE(heard.size(), 4u);
    std::vector<int> first_round(heard.begin(), heard.begin() + 4);
    EXPECT_EQ(first_round.front(), 2) << "the chosen file first";
    std::sort(first_round.begin(), first_round.end());
    EXPECT_EQ(first_round, (std::vector<int> { 0, 1, 2, 3 }));
}

TEST_F(PlayingTest, AFileNoReaderTakesFailsAndHoldsNoTrack)
{
    make_device_file(L"\\Music\\bad.mp3", "not audio at all");
    Document document;
    EventRecorder events;
    // The failed path still becomes the current one and its folder is read, so the list shows the
    // file that would not play.
    EXPECT_FALSE(document.play(L"\\Music\\bad.mp3"));
    EXPECT_EQ(events.take(), (Events { Document::FOLDER_READ, Document::STOPPED, Document::PLAY_FAILED }));
    EXPECT_FALSE(document.is_playing());
    EXPECT_EQ(document.current_path(), L"\\Music\\bad.mp3");
}

// An empty data chunk opens, but the output has nothing to sound: a failure, not a silent "playing"
// that the main form's timer would step past for ever.
TEST_F(PlayingTest, APlayThatCannotSoundFails)
{
    make_ramp_wav(L"\\Music\\empty.wav", 0);
    make_ramp_wav(L"\\Music\\silent.wav", 0);
    Document document;
    EventRecorder events;
    EXPECT_FALSE(document.play(L"\\Music\\empty.wav"));
    // One STOPPED more than for a file that no reader takes: the first clears the way for the
    // play, the second ends the track that opened but could not sound.
    EXPECT_EQ(events.take(), (Events { Document::FOLDER_READ, Document::STOPPED, Document::STOPPED, Document::PLAY_FAILED }));
    EXPECT_FALSE(document.is_playing());

    document.playlist.build(L"\\Music");
    document.step(0);
    // Two entries with three events each, then the STOPPED that ends the search. There is no
    // FOLDER_READ, because \Music was read by the play above.
    EXPECT_EQ(events.take(), (Events { Document::STOPPED, Document::STOPPED, Document::PLAY_FAILED, Document::STOPPED,
                                       Document::STOPPED, Document::PLAY_FAILED, Document::STOPPED }));
}

TEST_F(PlayingTest, StepTriesEachEntryOnceThenStops)
{
    make_device_file(L"\\Music\\a.mp3", "bad");
    make_device_file(L"\\Music\\b.mp3", "bad");
    make_device_file(L"\\Music\\c.mp3", "bad");
    Document document;
    document.playlist.random = false;
    document.playlist.build(L"\\Music");
    // Read before the recorder is made, so that FOLDER_READ does not appear among the events of
    // the steps.
    document.read_folder(L"\\Music\\");
    EventRecorder events;

    document.step(0);
    Events expected;
    // Each failed try gives a pair of events, and the end of the search one more STOPPED: 3 * 2 +
    // 1 = 7 events.
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), { Document::STOPPED, Document::PLAY_FAILED });
    expected.push_back(Document::STOPPED);
    EXPECT_EQ(events.take(), expected) << "with Repeat on, three tries and no more";

    // With single_file set the search ends after one entry, although two others are left in the
    // list.
    document.single_file = true;
    document.step(1);
    EXPECT_EQ(events.take(), (Events { Document::STOPPED, Document::PLAY_FAILED, Document::STOPPED }));

    // A list without entries has nothing to try, so the step just stops.
    document.playlist = Playlist {};
    document.step(1);
    EXPECT_EQ(events.take(), (Events { Document::STOPPED }));
}

TEST_F(PlayingTest, AFailedReplayGoesOnWithTheNextEntry)
{
    make_device_file(L"\\Music\\a.mp3", "bad");
    // Starts at frame 5000, as the second file of make_folder would.
    make_ramp_wav(L"\\Music\\b.wav", frames_per_file, 8192, 1, 5000);
    Document document;
    // The step of 0 tries a.mp3, which fails, and the search moves forward to b.wav by itself.
    play_in_order(document, L"\\Music");
    EXPECT_TRUE(document.is_playing());
    EXPECT_EQ(document.current_path(), L"\\Music\\b.wav");

    // Back to a.mp3, which fails again. The search keeps the direction of the step, and before the
    // first entry there is nothing, since play_in_order turned repeat off.
    document.step(-1);
    EXPECT_FALSE(document.is_playing()) << "without Repeat the first entry's failure ends the search";
}

TEST_F(PlayingTest, OpenPlaysOnlyASupportedFileItsFolderLists)
{
    make_folder(L"\\Music", 2);
    make_device_file(L"\\Music\\notes.txt", "x");
    make_device_folder(L"\\Music\\folder.mp3");
    make_device_file(L"\\Other\\z.mp3", "bad");
    Document document;
    document.playlist.random = false;
    document.playlist.build(L"\\Other");
    EventRecorder events;
    // Each path fails in its own way: empty, not an audio ending, not there, a folder with an
    // audio name, and a name whose case differs from the listed file. A refused path must leave no
    // trace, so not even a FOLDER_READ is raised.
    for (const wchar_t* path : { L"", L"\\Music\\notes.txt", L"\\Music\\missing.wav", L"\\Music\\folder.mp3",
                                 L"\\Music\\B.WAV", L"%CommandLineEmpty%" }) {
        document.open(path);
        EXPECT_TRUE(events.take().empty()) << testing::PrintToString(std::wstring(path));
        EXPECT_EQ(document.playlist.folder, L"\\Other") << "the list of what plays is kept";
    }
    document.open(L"\\Music\\b.wav");
    EXPECT_EQ(events.take(), (Events { Document::FOLDER_READ, Document::STOPPED, Document::PLAYING }));
    // An accepted file replaces the list by that of its own folder, stored here with the ending
    // separator, and the index moves to the file.
    EXPECT_EQ(document.playlist.folder, L"\\Music\\");
    EXPECT_EQ(document.playlist.current_path(), L"\\Music\\b.wav");
}

// On the manual clock nothing is heard, so the position heard is where the seek put the track.
TEST_F(PlayingTest, SeekClampsToTheFile)
{
    cehost::testing::use_manual_clock(1000);
    // 4 * 8192 frames at 8192 a second last 4 s, so a position of 0.25 is exactly 1 s. These
    // values are exact in a double, and EXPECT_EQ can compare them directly.
    make_ramp_wav(L"\\Music\\long.wav", 8192 * 4, 8192, 2);
    Document document;
    // Seeking while no track is held must be allowed, and must not hinder the play that follows.
    document.seek(0.5);
    ASSERT_TRUE(document.play(L"\\Music\\long.wav"));
    // A position is a share of the file. Below 0 it lands on the start and above 1 on the end, 4
    // s; a NaN, which fails every comparison, counts as the start.
    const struct {
        double position;
        double seconds;
    } cases[] = {
        { 0.5, 2 }, { -0.05, 0 }, { 0.25, 1 }, { std::nan(""), 0 }, { 1.05, 4 },
    };
    for (const auto& c : cases) {
        document.seek(c.position);
        EXPECT_EQ(document.audible_seconds(), c.seconds) << c.position;
    }
}

TEST_F(PlayingTest, ABookmarkCountsOnlyInAudiobookMode)
{
    // 2 s of mono sound are 32768 bytes, so the saved position of 20000 lies inside the file.
    make_ramp_wav(L"\\Books\\one.wav", 8192 * 2, 8192);
    make_device_file(L"\\Program Files\\Meloran\\Settings.xml",
                     "<Settings><Bookmarks><Bookmark Path=\"\\Books\\one.wav\" Pos=\"20000\"/></Bookmarks></Settings>");
    {
        // The block ends this Document before the second one is made, because two cannot exist at
        // once.
        Document document;
        document.load_settings();
        ASSERT_TRUE(document.play(L"\\Books\\one.wav"));
        // Waits for some sound before stopping, as samples().front() below needs at least one
        // sample.
        ASSERT_TRUE(sound.wait_for_samples(100));
        document.stop();
        EXPECT_EQ(sound.samples().front(), ramp_sample(0)) << "started from its beginning";
        EXPECT_EQ(document.bookmark_list().size(), 1u) << "and no bookmark saved";
    }
    // A new output: a play right after a stop may still go to the device of the stop.
    RecordedSound resumed("resumed");
    Document document;
    document.load_settings();
    // The mode is set after the load and before the play, as the play is what looks up the
    // bookmark.
    document.audiobook = true;
    ASSERT_TRUE(document.play(L"\\Books\\one.wav"));
    ASSERT_TRUE(resumed.wait_for_samples(100));
    // Positions are stored in bytes, and a mono 16-bit frame takes two of them, so 20000 is frame
    // 10000.
    EXPECT_EQ(resumed.samples().front(), ramp_sample(10000)) << "20000 bytes in";
}

TEST(DocumentTest, ASecondDocumentEndsTheProcess)
{
    Document document;
    EXPECT_EQ(Document::instance, &document);
    // The second Document is made in a child process, so its exit does not end the test run. The
    // message is a regular expression matched against the error output, hence the escaped
    // brackets.
    EXPECT_EXIT(Document(), testing::ExitedWithCode(1), "Singleton::Singleton\\(\\): Singleton is already instantiated");
}

TEST_F(PlayingTest, DestroyingTheDocumentWhilePlayingTellsTheObservers)
{
    make_folder(L"\\Music", 1);
    // Held by pointer so that the Document can be destroyed in the middle of the test, while the
    // recorder is still there to hear it.
    auto document = std::make_unique<Document>();
    EventRecorder events;
    ASSERT_TRUE(document->play(L"\\Music\\a.wav"));
    events.take();
    document.reset();
    EXPECT_EQ(events.events, (Events { Document::STOPPED }));
    // The pointer must be cleared, or the next test could not make a Document of its own.
    EXPECT_EQ(Document::instance, nullptr);
}

}
