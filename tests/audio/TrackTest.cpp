/*
 * Opens tracks from fixtures and from bytes put together on the spot, and checks which reader and
 * output the factory picks, how titles and ID3v1 fields are read, and what a reset does to decoded
 * samples. The helpers make a 128-byte tag and append it to a file's bytes, which are then written
 * to the device folder and opened by path. The reset tests work on both ends of a track: frames
 * are pulled from its output while its reader tells or changes the position, and whatever lies
 * between the two must be gone after a reset.
 */
#include "AudioTestSupport.h"

#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/ID3v1Tag.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Offsets count from just after "TAG", so the comment starts at 3 + 94 = 97 and bytes 122 and 123
// land at 125 and 126. Those two are written after the comment and replace its end if it is longer
// than 28 characters. Title and comment are copied at their full length, so the caller keeps both
// within their 30-byte fields.
std::vector<uint8_t> id3v1(const char* title, uint8_t byte122, uint8_t byte123, const char* comment = "")
{
    std::vector<uint8_t> tag(128, 0);
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 3, title, std::strlen(title));
    std::memcpy(tag.data() + 3 + 94, comment, std::strlen(comment));
    tag[3 + 122] = byte122;
    tag[3 + 123] = byte123;
    tag[3 + 124] = 17;
    return tag;
}

std::vector<uint8_t> with_tag(std::vector<uint8_t> file, const std::vector<uint8_t>& tag)
{
    file.insert(file.end(), tag.begin(), tag.end());
    return file;
}

TEST(TrackFactoryTest, EachFormatGetsItsReaderAndNameAndOutput)
{
    struct Case {
        const char* fixture;
        const wchar_t* format;
        // True where the reader hands out PCM itself, so output() and reader() are one object;
        // false where a decoding stage follows the reader.
        bool reader_is_output;
    } cases[] = {
        { "pcm16s44.wav", L"PCM", true }, { "adpcm_m22.wav", L"ADPCM", false }, { "gsm8.wav", L"GSM", false },
        { "vorbis_s44.ogg", L"Vorbis", true }, { "mpc_s44.mpc", L"MPC", true }, { "cbr128_noinfo.mp3", L"mp3", false },
    };
    for (const Case& c : cases) {
        std::unique_ptr<Track> track = create_track(install_fixture(c.fixture));
        ASSERT_TRUE(track) << c.fixture;
        EXPECT_EQ(track->format_name(), c.format);
        // A dynamic_cast to void* gives the address of the complete object, so two pointers to
        // different base parts of one object still compare equal.
        EXPECT_EQ(dynamic_cast<void*>(track->output()) == dynamic_cast<void*>(track->reader()), c.reader_is_output)
            << c.fixture;
        std::string name = c.fixture;
        // The name is widened char by char, which is enough because the fixture names are plain
        // ASCII.
        EXPECT_EQ(track->title(), std::wstring(name.begin(), name.end()));
        EXPECT_GT(track->reader()->length_seconds(), 0.9) << c.fixture;
        EXPECT_LT(track->reader()->length_seconds(), 1.6) << c.fixture;
    }
}

TEST(TrackFactoryTest, NoReaderTakesTextOrAnEmptyFile)
{
    // The .mp3 ending must not be enough: the content decides, and the factory answers null
    // instead of handing out a track that cannot play.
    std::string text = "This is not a sound file, whatever its name says.\n";
    EXPECT_EQ(create_track(write_device_file("text.mp3", std::vector<uint8_t>(text.begin(), text.end()))), nullptr);
    EXPECT_EQ(create_track(write_device_file("empty.mp3", {})), nullptr);
    EXPECT_FALSE(FileReaderMP3(write_device_file("empty2.mp3", {})).is_open());
    EXPECT_EQ(create_track(L"\\missing.wav"), nullptr);
}

TEST(TrackFactoryTest, MP3TitleComesFromTheTagWhenItHasOne)
{
    std::unique_ptr<Track> tagged = create_track(install_fixture("cbr128.mp3"));
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->title(), L"Hello Title");
    std::vector<uint8_t> mp3 = read_host_file(fixture_path("cbr128_noinfo.mp3"));
    // A title of nothing but blanks counts as no title, so the track falls back to its file name.
    std::unique_ptr<Track> blank = create_track(write_device_file("blank.mp3", with_tag(mp3, id3v1("   ", 0, 0))));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->title(), L"blank.mp3");
}

// A zero in byte 122 makes byte 123 the track number; with 32 there, the same 7 belongs to the
// comment and the track stays 0. A file of two bytes is shorter than a tag and must give the same
// empty fields as a file without one.
TEST(ID3v1TagTest, FieldsTrackNumberAndTheTagAtTheEnd)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool present;
        const wchar_t* title;
        int track;
    } cases[] = {
        { "track 7", with_tag(std::vector<uint8_t>(500, 1), id3v1("Song  ", 0, 7)), true, L"Song", 7 },
        { "byte 122 set", with_tag(std::vector<uint8_t>(500, 1), id3v1("Song", 32, 7)), true, L"Song", 0 },
        // "TAG" inside the tag's own comment does not hide it.
        { "TAG in comment", with_tag(std::vector<uint8_t>(500, 1), id3v1("Real", 0, 0, "see TAG here")), true, L"Real", 0 },
        { "no tag", std::vector<uint8_t>(500, 1), false, L"", 0 },
        { "tiny file", { 'T', 'A' }, false, L"", 0 },
    };
    for (const Case& c : cases) {
        ID3v1Tag tag(write_device_file("t.mp3", c.file));
        EXPECT_EQ(tag.present, c.present) << c.name;
        EXPECT_EQ(tag.title, c.title) << c.name;
        EXPECT_EQ(tag.track, c.track) << c.name;
        if (c.present) {
            EXPECT_EQ(tag.genre, 17) << c.name;
        }
    }
    // Two tags in the last 1000 bytes, neither at the very end: the later one counts.
    std::vector<uint8_t> twice = with_tag(with_tag(std::vector<uint8_t>(100, 1), id3v1("First", 0, 0)), id3v1("Second", 0, 0));
    // The file is 100 + 128 + 128 = 356 bytes, with the second tag at 228. Cutting 2 and adding 4
    // zeros makes 358, so that tag now starts 130 bytes before the end, and looking only at the
    // last 128 bytes would miss it.
    twice.resize(twice.size() - 2);
    twice.insert(twice.end(), 4, 0);
    EXPECT_EQ(ID3v1Tag(write_device_file("two.mp3", twice)).title, L"Second");
}

TEST(ID3v1TagTest, TrimStopsAtTheFirstNulAndDropsTrailingBlanks)
{
    struct Case {
        // A full field has no terminator, as in the first row, so the length is passed along.
        // Blanks with no text before them are kept, as the third row shows, and byte 0xE9 must
        // become U+00E9 without sign extension.
        const char bytes[8];
        const wchar_t* text;
    } cases[] = {
        { { 'a', 'b', ' ', ' ', ' ', ' ', ' ', ' ' }, L"ab" },
        { { 'a', 'b', 0, 'c', 'd', 0, 0, 0 }, L"ab" },
        { { ' ', ' ', 0, 'x', 0, 0, 0, 0 }, L"  " },
        { { '\xe9', 't', 0, 0, 0, 0, 0, 0 }, L"\u00e9t" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(trim_tag_field(c.bytes, 8), c.text);
}

TEST(TrackResetTest, AfterAResetAndASeekNothingDecodedBeforeIsHeard)
{
    // Each of these keeps decoded samples ahead of its reader: the stage's pending samples, or the
    // Musepack reader's own. A track that has been played a little and is then reset and moved
    // sounds exactly like a fresh track moved to the same place; GSM as long, since its decoder
    // carries its state across a seek.
    struct Case {
        const char* name;
        bool same_samples;
    } cases[] = { { "adpcm_m22.wav", true }, { "gsm8.wav", false }, { "cbr128_noinfo.mp3", true },
                  { "mpc_s44.mpc", true } };
    for (const auto& [name, same_samples] : cases) {
        std::unique_ptr<Track> used = create_track(install_fixture(name));
        std::unique_ptr<Track> fresh = create_track(install_fixture(name));
        ASSERT_TRUE(used && fresh) << name;
        // A short pull makes the track decode more than it hands out, which leaves old samples
        // that could leak into the sound after the seek.
        PCMBlock first;
        used->output()->pull(first, 100);
        ASSERT_EQ(first.frames(), 100) << name;
        const int middle = used->reader()->length() / 2;
        used->reset();
        used->reader()->seek(middle);
        fresh->reader()->seek(middle);
        PCMData after_reset = pull_all(*used->output());
        PCMData expected = pull_all(*fresh->output());
        // Without this check, two tracks that both yield nothing would pass as equal.
        ASSERT_FALSE(expected.bytes.empty()) << name;
        EXPECT_EQ(after_reset.bytes.size(), expected.bytes.size()) << name;
        if (same_samples)
            EXPECT_EQ(after_reset.bytes, expected.bytes) << name;
    }
}

// The frames a track holds, in its stage or its reader, are those its reader has passed and the
// output has not pulled yet; an MP3 reader tells its position in seconds from the bitrate, within
// a few frames. A reset and a seek drop them.
TEST(TrackResetTest, PendingFramesAreTheDecodedOnesNotYetPulled)
{
    const struct {
        const char* name;
        double tolerance;
    } cases[] = { { "adpcm_m22.wav", 1 }, { "gsm8.wav", 1 }, { "cbr128_noinfo.mp3", 8 }, { "pcm16s44.wav", 1 },
                    { "mpc_s44.mpc", 1 }, { "vorbis_s44.ogg", 1 } };
    for (const auto& [name, tolerance] : cases) {
        std::unique_ptr<Track> track = create_track(install_fixture(name));
        ASSERT_TRUE(track) << name;
        EXPECT_EQ(track->pending_frames(), 0) << name;
        PCMBlock first;
        track->output()->pull(first, 100);
        FileReader* reader = track->reader();
        // The position in seconds times the rate gives the frames the reader has passed. With 100
        // of them pulled, the rest must be pending: a reader 500 frames in would leave 400.
        const double read_frames = reader->position_seconds() * reader->sample_rate();
        EXPECT_NEAR(track->pending_frames() + 100, read_frames, tolerance) << name;
        track->reset();
        reader->seek(0);
        EXPECT_EQ(track->pending_frames(), 0) << name;
    }
}

}
