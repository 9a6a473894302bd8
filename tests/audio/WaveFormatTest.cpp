// Headers made byte by byte: each coding's record accepts its own files only, and hostile headers
// are refused without a crash or a hang.
#include "AudioTestSupport.h"

#include "audio/Track.h"
#include "audio/readers/FileReaderADPCM.h"
#include "audio/readers/FileReaderGSM.h"
#include "audio/readers/FileReaderPCM.h"

#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The defaults describe 16-bit stereo PCM at 44100 Hz, where a frame takes 2 * 16 / 8 = 4 bytes.
// Fields are independent, so a case can make them contradict each other.
struct Fmt {
    unsigned tag = 1, channels = 2;
    uint32_t rate = 44100;
    unsigned align = 4, bits = 16;
};

// The chunk size covers the 16 fixed bytes and the extension, so it stays truthful whatever is
// appended. A case that needs a false size patches the bytes afterwards.
Bytes fmt_chunk(const Fmt& f, const std::vector<uint8_t>& extension = {})
{
    Bytes b;
    b.tag("fmt ").u32(static_cast<uint32_t>(16 + extension.size()));
    b.u16(f.tag).u16(f.channels).u32(f.rate).u32(f.rate * f.align).u16(f.align).u16(f.bits);
    b.data.insert(b.data.end(), extension.begin(), extension.end());
    return b;
}

std::vector<uint8_t> riff(const std::vector<Bytes>& chunks)
{
    Bytes b;
    b.tag("RIFF").u32(0).tag("WAVE");
    for (const Bytes& chunk : chunks)
        b.data.insert(b.data.end(), chunk.data.begin(), chunk.data.end());
    // The RIFF size leaves out its own 8 bytes of tag and size. It is known only once the chunks
    // are in, so it replaces the zero written first, low byte first: a 444-byte file stores 436.
    uint32_t size = static_cast<uint32_t>(b.data.size() - 8);
    for (int i = 0; i < 4; ++i)
        b.data[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return b.data;
}

// The default 0xFFFFFFFF means "declare the true size" and so cannot itself be declared. Another
// value makes the header disagree with the bytes that follow.
Bytes data_chunk(size_t bytes, uint32_t declared = 0xFFFFFFFF)
{
    Bytes b;
    b.tag("data").u32(declared == 0xFFFFFFFF ? static_cast<uint32_t>(bytes) : declared).fill(bytes, 0x11);
    return b;
}

// The declared size and the bytes written are separate, so a chunk can claim more than it holds.
Bytes chunk(const char* tag, uint32_t size, size_t bytes)
{
    Bytes b;
    b.tag(tag).u32(size).fill(bytes, 0x22);
    return b;
}

Bytes fact(uint32_t samples)
{
    Bytes b;
    b.tag("fact").u32(4).u32(samples);
    return b;
}

// The first value counts the extension bytes that follow it, the second gives 320 samples to a
// block.
std::vector<uint8_t> gsm_extension()
{
    Bytes b;
    b.u16(2).u16(320);
    return b.data;
}

// The leading size covers the two counts and 4 bytes for each coefficient pair: 4 + 4 * 7 = 32.
// With 256-byte mono blocks, 500 samples a block comes from (256 - 7) * 2 + 2, as the 7-byte block
// header holds two samples itself.
std::vector<uint8_t> adpcm_extension(unsigned count = 7)
{
    Bytes b;
    b.u16(4 + 4 * count).u16(500).u16(count);
    for (unsigned i = 0; i < count; ++i)
        b.u16(256).u16(0);
    return b.data;
}

const Fmt gsm_fmt { 49, 1, 8000, 65, 0 };
const Fmt adpcm_fmt { 2, 1, 22050, 256, 4 };

// The order matters: the values index the table of format names in the test below.
enum Kind { none, pcm, adpcm, gsm };

struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Kind accepted;
};

// Each case is a valid file or one with a defect in its header or layout, together with the one
// reader that may open it. In the valid coded files the counts agree: 640 samples are two GSM
// blocks of 65 bytes, 1000 are two ADPCM blocks of 256.
std::vector<Case> cases()
{
    std::vector<Case> c;
    c.push_back({ "canonical PCM", riff({ fmt_chunk({}), data_chunk(400) }), pcm });
    c.push_back({ "PCM fmt of 18 bytes", riff({ fmt_chunk({}, { 0, 0 }), data_chunk(400) }), pcm });
    c.push_back({ "chunk between fmt and data", riff({ fmt_chunk({}), chunk("LIST", 10, 10), data_chunk(400) }), pcm });
    c.push_back({ "8-bit mono PCM", riff({ fmt_chunk({ 1, 1, 11025, 1, 8 }), data_chunk(400) }), pcm });
    c.push_back({ "streamed data size 0", riff({ fmt_chunk({}), data_chunk(400, 0) }), pcm });
    c.push_back({ "GSM 6.10", riff({ fmt_chunk(gsm_fmt, gsm_extension()), fact(640), data_chunk(130) }), gsm });
    c.push_back({ "MS ADPCM", riff({ fmt_chunk(adpcm_fmt, adpcm_extension()), fact(1000), data_chunk(512) }), adpcm });
    c.push_back({ "ADPCM, 6 coefficients", riff({ fmt_chunk(adpcm_fmt, adpcm_extension(6)), fact(1000), data_chunk(512) }), none });
    c.push_back({ "ADPCM, 3 channels", riff({ fmt_chunk({ 2, 3, 22050, 256, 4 }, adpcm_extension()), fact(1000), data_chunk(512) }), none });
    c.push_back({ "ADPCM without fact", riff({ fmt_chunk(adpcm_fmt, adpcm_extension()), data_chunk(512) }), none });
    c.push_back({ "ADPCM block align 0", riff({ fmt_chunk({ 2, 1, 22050, 0, 4 }, adpcm_extension()), fact(1000), data_chunk(512) }), none });
    c.push_back({ "GSM at 16 kHz", riff({ fmt_chunk({ 49, 1, 16000, 65, 0 }, gsm_extension()), fact(640), data_chunk(130) }), none });
    c.push_back({ "float PCM (tag 3)", riff({ fmt_chunk({ 3, 1, 44100, 4, 32 }), data_chunk(400) }), none });
    c.push_back({ "0 channels", riff({ fmt_chunk({ 1, 0, 44100, 4, 16 }), data_chunk(400) }), none });
    c.push_back({ "0 bits", riff({ fmt_chunk({ 1, 2, 44100, 4, 0 }), data_chunk(400) }), none });
    c.push_back({ "PCM block align 0", riff({ fmt_chunk({ 1, 2, 44100, 0, 16 }), data_chunk(400) }), none });
    // Two channels of 16 bits need 4 bytes a frame, so an align of 3 contradicts the other fields.
    c.push_back({ "PCM block align not the frame", riff({ fmt_chunk({ 1, 2, 44100, 3, 16 }), data_chunk(400) }), none });
    c.push_back({ "rate 0", riff({ fmt_chunk({ 1, 2, 0, 4, 16 }), data_chunk(400) }), none });
    c.push_back({ "rate 10 MHz", riff({ fmt_chunk({ 1, 2, 10000000, 4, 16 }), data_chunk(400) }), none });
    // In 32-bit arithmetic 0xFFFFFFF8 is -8. Added to the 8 bytes of the chunk header it gives 0,
    // so a walk that trusted it would visit the same chunk forever.
    c.push_back({ "chunk size stepping back onto itself", riff({ fmt_chunk({}), chunk("junk", 0xFFFFFFF8, 0), data_chunk(400) }), none });
    c.push_back({ "chunk beyond the file", riff({ fmt_chunk({}), chunk("junk", 0x7FFFFFFF, 4), data_chunk(400) }), none });
    // A data chunk that claims too much is still accepted, unlike the oversized chunks before it,
    // because the samples that are there can be played.
    c.push_back({ "file cut short in its data", riff({ fmt_chunk({}), data_chunk(40, 100000) }), pcm });
    // The size is stored low byte first, so these three bytes make it 0x00FFFFFF, far more than
    // the file holds.
    c.push_back({ "fmt size beyond the file", riff({ [] { Bytes b = fmt_chunk({}); b.data[4] = b.data[5] = b.data[6] = 0xFF; return b; }(), data_chunk(40) }), none });
    c.push_back({ "fmt not first", riff({ chunk("LIST", 4, 4), fmt_chunk({}), data_chunk(400) }), none });
    std::vector<uint8_t> rifx = riff({ fmt_chunk({}), data_chunk(400) });
    rifx[3] = 'X';
    c.push_back({ "RIFX", rifx, none });
    std::vector<uint8_t> truncated = riff({ fmt_chunk({}), data_chunk(400) });
    // 30 bytes leave the RIFF header (12), the fmt tag and size (8) and 10 of the 16 format bytes.
    truncated.resize(30);
    c.push_back({ "header cut short", truncated, none });
    return c;
}

TEST(WaveFormatTest, EachRecordAcceptsItsOwnCodingAndRefusesHostileHeaders)
{
    int n = 0;
    for (const Case& c : cases()) {
        // A number in the name gives each case its own file, so no case depends on what an earlier
        // one wrote.
        std::wstring path = write_device_file("case" + std::to_string(n++) + ".wav", c.file);
        EXPECT_EQ(FileReaderPCM(path).is_open(), c.accepted == pcm) << c.name;
        EXPECT_EQ(FileReaderADPCM(path).is_open(), c.accepted == adpcm) << c.name;
        EXPECT_EQ(FileReaderGSM(path).is_open(), c.accepted == gsm) << c.name;
        std::unique_ptr<Track> track = create_track(path);
        // Indexed by Kind. A missing track is compared as an empty name below, so it fails the
        // check instead of being dereferenced.
        const wchar_t* names[] = { nullptr, L"PCM", L"ADPCM", L"GSM" };
        if (c.accepted == none)
            EXPECT_EQ(track, nullptr) << c.name;
        else
            EXPECT_EQ(track ? track->format_name() : L"", names[c.accepted]) << c.name;
    }
}

TEST(WaveFormatTest, DataOffsetAndLengthFollowTheHeader)
{
    std::wstring canonical = write_device_file("a.wav", riff({ fmt_chunk({}), data_chunk(400) }));
    FileReaderPCM reader(canonical);
    // 12 bytes of RIFF header, 8 + 16 of fmt and 8 of data header make 44; the two extra fmt bytes
    // below make it 46.
    EXPECT_EQ(reader.wave_format().data_offset, 44u);
    EXPECT_EQ(reader.length(), 400);
    std::wstring extended = write_device_file("b.wav", riff({ fmt_chunk({}, { 0, 0 }), data_chunk(400) }));
    EXPECT_EQ(FileReaderPCM(extended).wave_format().data_offset, 46u);
    // A file cut short plays what it holds.
    std::wstring cut = write_device_file("cut.wav", riff({ fmt_chunk({}), data_chunk(40, 100000) }));
    EXPECT_EQ(FileReaderPCM(cut).length(), 40);
    // A streamed file's data size (0, or too large for an int) gives way to the file's size.
    for (uint32_t declared : { 0u, 0x80000000u }) {
        std::wstring path = write_device_file("c.wav", riff({ fmt_chunk({}), data_chunk(400, declared) }));
        FileReaderPCM streamed(path);
        ASSERT_TRUE(streamed.is_open()) << declared;
        EXPECT_EQ(streamed.length(), 400) << declared;
    }
}

TEST(FileReaderPCMTest, SeeksRoundDownAndClampToTheDataAndReadsEndShort)
{
    std::wstring path = write_device_file("p.wav", riff({ fmt_chunk({}), data_chunk(402) }));
    FileReaderPCM reader(path);
    ASSERT_TRUE(reader.is_open());
    struct Seek {
        // Positions are bytes from the start of the data. 7 rounds down to the 4-byte frame at 4,
        // but a target past the end stops at 402, which is not a whole frame.
        int to, position;
    } seeks[] = { { 7, 4 }, { -9, 0 }, { 100000, 402 }, { 400, 400 } };
    for (const Seek& s : seeks) {
        reader.seek(s.to);
        EXPECT_EQ(reader.position(), s.position) << s.to;
    }
    PCMBlock block;
    // 402 - 396 leaves 6 bytes, one frame and a half, for a request of 100 frames.
    reader.seek(396);
    reader.pull(block, 100);
    EXPECT_EQ(block.data.length(), 6); // the part frame at the end comes too
    reader.pull(block, 100);
    EXPECT_TRUE(block.empty());
    EXPECT_TRUE(reader.at_end());
    EXPECT_DOUBLE_EQ(reader.units_to_seconds(44100 * 4), 1.0);
    EXPECT_EQ(reader.seconds_to_units(0.5), 22050 * 4);
}

TEST(FileReaderCodedTest, BlocksFollowTheFactCountAndSeeksClampToTheData)
{
    // 2 blocks by the fact count (1000 / 500), 3 in the data chunk.
    std::wstring path = write_device_file("a.wav", riff({ fmt_chunk(adpcm_fmt, adpcm_extension()), fact(1499), data_chunk(768) }));
    FileReaderADPCM reader(path);
    ASSERT_TRUE(reader.is_open());
    // 1499 / 500 drops the remainder and gives 2, so the third block in the data chunk is not
    // played. Length and position count blocks here, not bytes.
    EXPECT_EQ(reader.length(), 2);
    ADPCMBlock block;
    reader.pull(block, 16);
    EXPECT_EQ(block.data.length(), 512);
    EXPECT_EQ(reader.position(), 2);
    reader.pull(block, 16);
    EXPECT_EQ(block.data.length(), 0);
    for (int to : { -5, 1000 }) {
        reader.seek(to);
        EXPECT_EQ(reader.position(), to < 0 ? 0 : 2) << to;
    }
    reader.seek(-5);
    reader.pull(block, 1);
    EXPECT_EQ(block.data.data()[0], 0x11); // data, not header bytes
    // The fact count gives 960 / 320 = 3 blocks, which take 195 of the 200 bytes. The second pull
    // therefore returns one block and leaves out the 5 odd bytes.
    std::wstring gsm_path = write_device_file("g.wav", riff({ fmt_chunk(gsm_fmt, gsm_extension()), fact(960), data_chunk(200) }));
    FileReaderGSM gsm_reader(gsm_path);
    ASSERT_TRUE(gsm_reader.is_open());
    ByteBuffer bytes;
    gsm_reader.pull(bytes, 2);
    EXPECT_EQ(bytes.length(), 130);
    EXPECT_EQ(gsm_reader.position(), 2);
    gsm_reader.pull(bytes, 2);
    EXPECT_EQ(bytes.length(), 65);
    // 25 blocks of 320 samples are 8000, one second at this rate.
    EXPECT_DOUBLE_EQ(gsm_reader.units_to_seconds(25), 1.0);
}

// The file shrinks under an open reader: PCM closes, the coded readers stop on a block boundary
// and go on from there once the bytes are back.
TEST(FileReaderWAVTest, AShortReadClosesPCMAndRealignsTheCodedReaders)
{
    Bytes blocks;
    blocks.tag("data").u32(3 * 256);
    // Filling each block with its own number makes a read that starts off a block boundary
    // visible.
    for (uint8_t k = 1; k <= 3; ++k)
        blocks.fill(256, k);
    std::vector<uint8_t> adpcm = riff({ fmt_chunk(adpcm_fmt, adpcm_extension()), fact(1500), blocks });
    const std::string host = cehost::testing::device_root() + "/shrinking.wav";
    std::wstring path = write_device_file("shrinking.wav", adpcm);
    FileReaderADPCM reader(path);
    ASSERT_TRUE(reader.is_open());
    const uint32_t data = reader.wave_format().data_offset;
    // One whole block and 100 bytes of the second remain, so the pull of three must return 256
    // bytes and take the position back to the boundary.
    std::filesystem::resize_file(host, data + 256 + 100);
    ADPCMBlock block;
    reader.pull(block, 3);
    EXPECT_EQ(block.data.length(), 256);
    EXPECT_EQ(reader.position(), 1);
    EXPECT_TRUE(reader.is_open());
    // The stream is a temporary, so the bytes are flushed and the file closed before the next
    // pull.
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(adpcm.data()),
                                                static_cast<std::streamsize>(adpcm.size()));
    reader.pull(block, 1);
    ASSERT_EQ(block.data.length(), 256);
    EXPECT_EQ(block.data.data()[0], 2) << "the second block, whole";
    // Going on from byte 356 instead of 256 would yield 156 bytes of block 2 and then 100 of block
    // 3, so the last byte tells as much as the first.
    EXPECT_EQ(block.data.data()[255], 2) << "the second block, whole";
    EXPECT_EQ(reader.position(), 2);

    std::wstring pcm_path = write_device_file("shrinking_pcm.wav", riff({ fmt_chunk({}), data_chunk(400) }));
    FileReaderPCM pcm(pcm_path);
    ASSERT_TRUE(pcm.is_open());
    // The reader took its length of 400 bytes when it opened. Asking for 100 frames now finds 200
    // bytes, which PCM treats as a failure and not as the end of the data: the block comes back
    // empty and the reader closes.
    std::filesystem::resize_file(cehost::testing::device_root() + "/shrinking_pcm.wav", 44 + 200);
    PCMBlock pcm_block;
    pcm.pull(pcm_block, 100);
    EXPECT_TRUE(pcm_block.empty());
    EXPECT_EQ(pcm_block.channels, 0);
    EXPECT_FALSE(pcm.is_open());
    EXPECT_TRUE(pcm.at_end());
}

}
