// Every coding decoded through its track against a reference decode of Debian's tools: bit-exact for
// PCM, ADPCM and GSM, within 1 LSB for MP3, Vorbis and Musepack, from the start and after seeks.
#include "AudioTestSupport.h"

#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/FileReaderMPC.h"
#include "audio/readers/FileReaderVorbis.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Runs fixture files through tracks and readers and compares the samples that come out with stored
// references or with another decode of the same file. decode_fixture pulls a track to its end and
// hands it back with the samples, so a test that goes on with that track must seek before it pulls
// again. The seek tests check that the output then continues as the uninterrupted decode does from
// that point. The remaining tests use readers directly for pull limits, files that do not open,
// and a file cut short while open, whose error is read back from the log.
struct Decoded {
    std::unique_ptr<Track> track;
    PCMData pcm;
};

Decoded decode_fixture(const std::string& name, const wchar_t* format)
{
    Decoded d;
    d.track = create_track(install_fixture(name));
    EXPECT_NE(d.track, nullptr) << name;
    // ASSERT macros need a void function, so a fixture that does not open is only recorded as a
    // failure and comes back with a null track. Callers that go on to use the track must assert it
    // first.
    if (!d.track)
        return d;
    EXPECT_EQ(d.track->format_name(), format) << name;
    d.pcm = pull_all(*d.track->output());
    return d;
}

TEST(ReaderDecodeTest, PCMIsTheDataChunkItself)
{
    for (const char* name : { "pcm16s44.wav", "pcm16m22.wav", "pcm8m11.wav" }) {
        Decoded d = decode_fixture(name, L"PCM");
        PCMData file = read_wav(fixture_path(name));
        EXPECT_EQ(d.pcm.bytes, file.bytes) << name;
        EXPECT_EQ(d.pcm.channels, file.channels);
        EXPECT_EQ(d.pcm.bits, file.bits);
        EXPECT_EQ(d.pcm.rate, file.rate);
    }
}

TEST(ReaderDecodeTest, ADPCMAndGSMAreBitExactOverTheLengthTheFactGives)
{
    struct Case {
        const char* name;
        const char* reference;
        const wchar_t* format;
        int samples_per_block;
    } cases[] = {
        { "adpcm_m22.wav", "adpcm_m22.ref.wav", L"ADPCM", 1012 },
        { "adpcm_s44.wav", "adpcm_s44.ref.wav", L"ADPCM", 2036 },
        { "gsm8.wav", "gsm8.ref.wav", L"GSM", 320 },
    };
    for (const Case& c : cases) {
        Decoded d = decode_fixture(c.name, c.format);
        ASSERT_TRUE(d.track);
        std::vector<int16_t> ours = d.pcm.samples16();
        std::vector<int16_t> reference = read_wav(fixture_path(c.reference)).samples16();
        // The reader's length counts blocks, and samples_per_block is per channel: a block of the
        // stereo ADPCM file adds 2036 * 2 = 4072 samples.
        const size_t expected = static_cast<size_t>(d.track->reader()->length()) * d.pcm.channels
            * static_cast<size_t>(c.samples_per_block);
        EXPECT_EQ(ours.size(), expected) << c.name;
        ASSERT_GT(ours.size(), 0u);
        // The reference may run on past our end; the comparison covers our length only, so a
        // longer output would read beyond the reference.
        ASSERT_LE(ours.size(), reference.size());
        EXPECT_EQ(max_difference(ours, 0, reference, 0, ours.size()), 0) << c.name;
    }
}

TEST(ReaderDecodeTest, ADPCMSeekDecodesFromThatBlock)
{
    std::unique_ptr<Track> track = create_track(install_fixture("adpcm_s44.wav"));
    ASSERT_TRUE(track);
    track->reader()->seek(10);
    track->reset();
    PCMData pcm = pull_all(*track->output());
    std::vector<int16_t> reference = read_wav(fixture_path("adpcm_s44.ref.wav")).samples16();
    // Ten blocks of 2036 stereo frames put the first expected sample at index 40720.
    const size_t from = 10 * 2036 * 2;
    ASSERT_EQ(pcm.bytes.size() / 2, static_cast<size_t>(track->reader()->length() - 10) * 2036 * 2);
    EXPECT_EQ(max_difference(pcm.samples16(), 0, reference, from, pcm.bytes.size() / 2), 0);
}

// lame's decode of a file without the Info frame starts this many frames into ours (the decoder
// delay it assumes).
constexpr size_t lame_offset = 529;

TEST(ReaderDecodeTest, MP3IsWithinOneLSBOfLame)
{
    struct Case {
        const char* name;
        const char* reference;
        int channels, rate;
    } cases[] = {
        { "cbr128_noinfo.mp3", "cbr128.ref.raw", 2, 44100 },
        { "lsf64.mp3", "lsf64.ref.raw", 1, 22050 },
    };
    for (const Case& c : cases) {
        Decoded d = decode_fixture(c.name, L"mp3");
        ASSERT_TRUE(d.track);
        EXPECT_EQ(d.pcm.channels, c.channels);
        EXPECT_EQ(d.pcm.rate, c.rate);
        std::vector<int16_t> ours = d.pcm.samples16();
        std::vector<int16_t> reference = read_raw16(fixture_path(c.reference));
        // Our output has 529 extra frames in front, 1058 samples in stereo, which are left out of
        // the count. The smaller of the two lengths keeps the comparison inside both arrays.
        const size_t count = std::min(ours.size() - lame_offset * c.channels, reference.size());
        // Without this a decode that broke off early would pass on the few samples it had.
        ASSERT_GT(count, reference.size() * 9 / 10) << c.name;
        EXPECT_LE(max_difference(ours, lame_offset * c.channels, reference, 0, count), 1) << c.name;
    }
}

TEST(ReaderDecodeTest, MP3SeekResynchronisesOnTheNextFrame)
{
    std::unique_ptr<Track> track = create_track(install_fixture("cbr128_noinfo.mp3"));
    ASSERT_TRUE(track);
    FileReader* reader = track->reader();
    // Units are bytes of the file: 128 kbit/s is 16000 bytes a second.
    EXPECT_EQ(reader->seconds_to_units(2.0), 32000);
    EXPECT_DOUBLE_EQ(reader->units_to_seconds(16000), 1.0);
    // Into the middle of the fifth frame: the next frame comes, whole.
    const int frame = 417;
    track->reset();
    // 4 * 417 + 100 = 1768 lies past the fifth frame's header and short of the sixth's, so the
    // reader has to search forward for a header.
    reader->seek(4 * frame + 100);
    std::vector<int16_t> reference = read_raw16(fixture_path("cbr128.ref.raw"));
    PCMData pcm = pull_all(*track->output());
    std::vector<int16_t> ours = pcm.samples16();
    // The first frames after a reset may lack their bit reservoir and are skipped; compare from the
    // end, where both decodes have settled.
    const size_t tail = 20000;
    ASSERT_GT(ours.size(), tail);
    // Whole frames only, and fewer than from the start.
    EXPECT_EQ(ours.size() % 2304, 0u);
    EXPECT_LT(ours.size(), reference.size());
    // Both arrays are indexed back from their ends, so lame_offset plays no part. This lines up
    // because both decodes stop at the same sample.
    EXPECT_LE(max_difference(ours, ours.size() - tail, reference, reference.size() - tail, tail), 1);
    // Seeks out of range are clamped, to 0 below and to the length above.
    reader->seek(-100);
    EXPECT_EQ(reader->position(), 0);
    reader->seek(1 << 30);
    EXPECT_EQ(reader->position(), reader->length());
}

TEST(ReaderDecodeTest, MP3NeedsTwoMatchingHeadersOneFrameApart)
{
    const std::vector<uint8_t> mp3 = read_host_file(fixture_path("cbr128_noinfo.mp3"));
    ASSERT_GT(mp3.size(), 417u);
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // An ID3 mark followed by blanks instead of a real tag. The size field, read from blanks,
    // would point tens of millions of bytes on, so a reader that relied on it would miss the
    // frames behind the prefix.
    std::vector<uint8_t> prefix = { 'I', 'D', '3' };
    prefix.resize(1000, ' ');
    std::vector<uint8_t> first_frame(mp3.begin(), mp3.begin() + 417);
    // Four bytes are enough for the second header. It lands at offset 417, where the first frame
    // ends, and differs from the first header in the sample rate bits alone.
    std::vector<uint8_t> other_rate(first_frame.begin(), first_frame.begin() + 4);
    other_rate[2] = static_cast<uint8_t>((other_rate[2] & ~0x0C) | 0x04); // 48000 Hz
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool opens;
    } cases[] = {
        { "other data first", join(prefix, mp3), true },
        { "one frame, then nothing", join(first_frame, std::vector<uint8_t>(3000, 0)), false },
        { "the next header at another rate", join(join(first_frame, other_rate), std::vector<uint8_t>(3000, 0)), false },
    };
    // The prefixed file must decode to exactly these bytes, so the prefix may neither add sound
    // nor cost a frame. The temporary track lives until the end of this statement, long enough for
    // the pull.
    const std::vector<uint8_t> plain = pull_all(*create_track(install_fixture("cbr128_noinfo.mp3"))->output()).bytes;
    int n = 0;
    for (const Case& c : cases) {
        std::unique_ptr<Track> track = create_track(write_device_file("sync" + std::to_string(n++) + ".mp3", c.file));
        ASSERT_EQ(track != nullptr, c.opens) << c.name;
        if (track) {
            EXPECT_EQ(pull_all(*track->output()).bytes, plain) << c.name;
        }
    }
}

// Writes the Log value under the current user's key, creating the key if it is missing. The &&
// order matters: the key handle is valid only once the first call has succeeded.
bool set_logging(DWORD value)
{
    RegistryKey key;
    DWORD disposition = 0;
    return RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zarn", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(),
                           &disposition)
        == ERROR_SUCCESS
        && RegSetValueExW(key.get(), L"Log", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)
        == ERROR_SUCCESS;
}

// The log file's UTF-16LE text after its byte-order mark, read once logging is off again.
std::wstring log_text()
{
    set_logging(0);
    // Called for its effect alone, after the value has changed and before the file is opened.
    get_log();
    std::string name(app_name().begin(), app_name().end());
    std::ifstream file(cehost::testing::device_root() + "/Temp/" + name + ".txt", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::wstring text;
    // Starts after the two bytes of the mark and joins each pair low byte first, so 46 00 becomes
    // 'F'. An odd last byte is dropped, and a missing file gives an empty text.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8));
    return text;
}

TEST(ReaderDecodeTest, MP3ReaderThatReadsShortLogsOnceAndCloses)
{
    // CreateDirectoryW fails on a folder that exists, so this test must be the first to make
    // \Temp, where log_text looks for the file.
    ASSERT_TRUE(CreateDirectoryW(L"\\Temp", nullptr));
    ASSERT_TRUE(set_logging(1));
    std::wstring path = install_fixture("cbr128_noinfo.mp3");
    FileReaderMP3 reader(path);
    ASSERT_TRUE(reader.is_open());
    // The file shrinks under the reader, which took its size when it opened.
    std::filesystem::resize_file(cehost::testing::device_root() + "/cbr128_noinfo.mp3", 12000);
    int frames = 0;
    // The comma makes each round pull one frame and then test it: an empty block ends the loop,
    // and the limit of 100 ends it if the reader never runs dry.
    for (MP3Block block; reader.pull(block, 1), block.data.length() > 0 && frames < 100;)
        ++frames;
    EXPECT_GT(frames, 0);
    // 12000 / 417 is 28 in whole numbers, so at most 27 frames may come out.
    EXPECT_LT(frames, 12000 / 417);
    EXPECT_FALSE(reader.is_open());
    EXPECT_TRUE(reader.at_end());
    std::wstring text = log_text();
    const std::wstring line = L"FileReaderMP3::read_more error=";
    ASSERT_EQ(text.rfind(line), 0u) << std::string(text.begin(), text.end());
    // The search starts at 1 to pass over the entry just found at 0.
    EXPECT_EQ(text.find(line, 1), std::wstring::npos) << "logged once";
    EXPECT_EQ(text.back(), L'\n');
    EXPECT_TRUE(std::all_of(text.begin() + static_cast<long>(line.size()), text.end() - 1,
                            [](wchar_t c) { return c >= L'0' && c <= L'9'; }));
}

TEST(ReaderDecodeTest, VorbisIsWithinOneLSBOfOggdecAndSeeksExactly)
{
    for (const char* name : { "vorbis_s44.ogg", "vorbis_m22.ogg" }) {
        Decoded d = decode_fixture(name, L"Vorbis");
        ASSERT_TRUE(d.track);
        std::vector<int16_t> ours = d.pcm.samples16();
        // Swaps the four characters of the extension, so vorbis_s44.ogg is compared with
        // vorbis_s44.ref.wav.
        std::vector<int16_t> reference = read_wav(fixture_path(std::string(name).replace(std::string(name).size() - 4, 4, ".ref.wav"))).samples16();
        EXPECT_EQ(ours.size(), reference.size()) << name;
        EXPECT_LE(max_difference(ours, 0, reference, 0, reference.size()), 1) << name;
        EXPECT_EQ(static_cast<size_t>(d.track->reader()->length()) * d.pcm.channels, ours.size());

        const int at = d.track->reader()->length() / 3;
        d.track->reader()->seek(at);
        EXPECT_EQ(d.track->reader()->position(), at);
        std::vector<int16_t> after = pull_all(*d.track->output()).samples16();
        ASSERT_EQ(after.size(), ours.size() - static_cast<size_t>(at) * d.pcm.channels);
        // No tolerance here: this compares the decoder with its own earlier output, so being off
        // by even one frame would show.
        EXPECT_EQ(max_difference(after, 0, ours, static_cast<size_t>(at) * d.pcm.channels, after.size()), 0);
    }
}

TEST(ReaderDecodeTest, AVorbisStreamShorterThanAMillisecondOpensWithoutABitrate)
{
    FileReaderVorbis reader(install_fixture("vorbis_tiny.ogg"));
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(reader.bitrate(), 0);
    EXPECT_EQ(pull_all(reader).bytes.size(), static_cast<size_t>(reader.length()) * 2);
}

TEST(ReaderDecodeTest, VorbisPullsAtMost8192Frames)
{
    FileReaderVorbis reader(install_fixture("vorbis_s44.ogg"));
    ASSERT_TRUE(reader.is_open());
    PCMBlock block;
    // Asks for twice the limit, so the cap and not the request bounds the block.
    reader.pull(block, 16384);
    EXPECT_GT(block.frames(), 0);
    EXPECT_LE(block.frames(), 8192);
    reader.seek(reader.length());
    EXPECT_TRUE(reader.at_end());
    // The end follows the position, not a pull that came back empty: one frame back clears it
    // again.
    reader.seek(reader.length() - 1);
    EXPECT_FALSE(reader.at_end());
}

TEST(ReaderDecodeTest, MusepackIsWithinOneLSBOfMpcdecAndSeeksBySample)
{
    Decoded d = decode_fixture("mpc_s44.mpc", L"MPC");
    ASSERT_TRUE(d.track);
    std::vector<int16_t> ours = d.pcm.samples16();
    std::vector<int16_t> reference = read_wav(fixture_path("mpc_s44.ref.wav")).samples16();
    EXPECT_EQ(ours.size(), reference.size());
    EXPECT_EQ(static_cast<size_t>(d.track->reader()->length()) * 2, ours.size());
    EXPECT_LE(max_difference(ours, 0, reference, 0, reference.size()), 1);

    FileReader* reader = d.track->reader();
    // The track has already been pulled to its end, so each seek must bring it back without a
    // reset. The last two positions leave one frame, 2 samples, and nothing.
    for (int at : { 0, 1000, 20000, reader->length() - 1, reader->length() }) {
        reader->seek(at);
        EXPECT_EQ(reader->position(), at);
        std::vector<int16_t> after = pull_all(*d.track->output()).samples16();
        EXPECT_EQ(after.size(), static_cast<size_t>(reader->length() - at) * 2) << at;
        EXPECT_LE(max_difference(after, 0, reference, static_cast<size_t>(at) * 2, after.size()), 1) << at;
    }
    reader->seek(-10);
    EXPECT_EQ(reader->position(), 0);
}

TEST(ReaderDecodeTest, MusepackKeepsWhatAPullLeavesPending)
{
    FileReaderMPC reader(install_fixture("mpc_s44.mpc"));
    ASSERT_TRUE(reader.is_open());
    PCMBlock first, second;
    reader.pull(first, 16384); // the first frame is short: the synthesis delay
    reader.pull(second, 100);
    EXPECT_EQ(second.frames(), 100);
    // The second pull decodes a whole frame of 1152 samples per channel and hands out 100. The
    // position counts what was decoded, so it runs 1052 ahead of what the caller has received.
    EXPECT_EQ(reader.position(), first.frames() + 1152);
    // Full scale is 32768, one more than 16 bits can hold on the positive side, so 1.0 gives
    // 32767. -1.0 fits exactly, and -1.5 is clamped instead of wrapping round.
    EXPECT_EQ(mpc_sample_to_pcm(1.0f), 32767);
    EXPECT_EQ(mpc_sample_to_pcm(-1.0f), -32768);
    EXPECT_EQ(mpc_sample_to_pcm(-1.5f), -32768);
}

TEST(ReaderDecodeTest, NeitherVorbisNorMusepackOpensOtherFiles)
{
    std::wstring path = install_fixture("cbr128.mp3");
    FileReaderVorbis vorbis(path);
    FileReaderMPC mpc(path);
    EXPECT_FALSE(vorbis.is_open());
    // A reader that did not open reports its end, so a loop that runs until at_end stops at once.
    EXPECT_TRUE(vorbis.at_end());
    EXPECT_FALSE(mpc.is_open());
    EXPECT_TRUE(mpc.at_end());
}

}
