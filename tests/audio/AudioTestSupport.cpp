/*
 * Moves test audio between host files, the device root and the engine's blocks, and builds or
 * reads WAV bytes without the engine's parsers. A fixture is read whole from the host and written
 * under the device root, where a track can open it. On the way back, pull_all drains a source into
 * PCMData, whose bytes samples16 turns into numbers to compare. Samples are little-endian
 * throughout, whatever the host's own byte order.
 */
#include "AudioTestSupport.h"

#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

std::string fixture_path(const std::string& name)
{
    return std::string(MELORAN_AUDIO_FIXTURES) + "/" + name;
}

std::vector<uint8_t> read_host_file(const std::string& path)
{
    // A file that cannot be opened reads as an empty vector, which is what install_fixture checks
    // for.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::wstring write_device_file(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(cehost::testing::device_root() + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The name is widened character by character, so it must be plain ASCII: "a.wav" becomes
    // "\a.wav".
    return L"\\" + std::wstring(name.begin(), name.end());
}

std::wstring install_fixture(const std::string& name)
{
    std::vector<uint8_t> bytes = read_host_file(fixture_path(name));
    // ASSERT_ macros need a void function, so a missing fixture fails the test here but still
    // returns a path.
    EXPECT_FALSE(bytes.empty()) << name;
    return write_device_file(name, bytes);
}

std::vector<int16_t> PCMData::samples16() const
{
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

PCMData read_wav(const std::string& path)
{
    std::vector<uint8_t> file = read_host_file(path);
    PCMData data;
    auto u32 = [&](size_t at) { return uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24); };
    // Skips "RIFF", the size and "WAVE", 4 bytes each.
    size_t at = 12;
    while (at + 8 <= file.size()) {
        uint32_t size = u32(at + 4);
        if (std::memcmp(&file[at], "fmt ", 4) == 0) {
            // Offsets count from the chunk's id: 8 bytes of id and size, then a 2-byte format tag,
            // put the channels at 10.
            data.channels = file[at + 10] | file[at + 11] << 8;
            data.rate = static_cast<int>(u32(at + 12));
            data.bits = file[at + 22] | file[at + 23] << 8;
        } else if (std::memcmp(&file[at], "data", 4) == 0) {
            // A data size that runs past the file is cut to the bytes really there.
            size_t end = std::min<size_t>(file.size(), at + 8 + size);
            data.bytes.assign(file.begin() + static_cast<long>(at + 8), file.begin() + static_cast<long>(end));
            break;
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return data;
}

std::vector<int16_t> read_raw16(const std::string& path)
{
    PCMData data;
    data.bytes = read_host_file(path);
    return data.samples16();
}

PCMData pull_all(DataSource<PCMBlock>& source, int units)
{
    PCMData data;
    // The bound ends the loop for a source that never delivers an empty block.
    for (int guard = 0; guard < 1000000; ++guard) {
        PCMBlock block;
        source.pull(block, units);
        if (block.empty())
            break;
        // The last non-empty block sets the format; a source that delivers nothing leaves it all
        // zero, which tests can check.
        data.channels = block.channels;
        data.bits = block.bits_per_sample;
        data.rate = block.sample_rate;
        data.bytes.insert(data.bytes.end(), block.data.data(), block.data.data() + block.data.length());
    }
    return data;
}

PCMBlock make_block(const std::vector<int16_t>& samples, int channels, int rate)
{
    ByteBuffer buffer(static_cast<int>(samples.size() * 2));
    uint8_t* bytes = buffer.writable_data();
    for (size_t i = 0; i < samples.size(); ++i) {
        // Low byte first: -2 is stored as FE FF.
        bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
    }
    return PCMBlock { buffer, channels, 16, rate };
}

PCMBlock make_block8(const std::vector<uint8_t>& samples, int channels, int rate)
{
    return PCMBlock { ByteBuffer(static_cast<int>(samples.size()), samples.data()), channels, 8, rate };
}

void ScriptedSource::pull(PCMBlock& out, int)
{
    ++pulls;
    // Clearing first makes a pull from a drained queue return the empty block that marks the end.
    out = {};
    if (!blocks.empty()) {
        out = blocks.front();
        blocks.pop_front();
    }
}

int max_difference(const std::vector<int16_t>& a, size_t a_from, const std::vector<int16_t>& b, size_t b_from,
                   size_t count)
{
    // Samples are subtracted as int, so even -32768 against 32767 cannot overflow. The shorter run
    // ends the comparison.
    int worst = 0;
    for (size_t i = 0; i < count && a_from + i < a.size() && b_from + i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[a_from + i] - b[b_from + i]));
    return worst;
}

Bytes& Bytes::tag(const char* four)
{
    data.insert(data.end(), four, four + 4);
    return *this;
}

Bytes& Bytes::u16(unsigned value)
{
    data.push_back(static_cast<uint8_t>(value & 0xFF));
    data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    return *this;
}

Bytes& Bytes::u32(uint32_t value)
{
    // Low half first: 0x12345678 becomes 78 56 34 12.
    u16(value & 0xFFFF);
    return u16(value >> 16);
}

Bytes& Bytes::fill(size_t count, uint8_t value)
{
    data.insert(data.end(), count, value);
    return *this;
}

std::vector<uint8_t> pcm16_wav(const std::vector<int16_t>& samples, int channels, int rate)
{
    const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
    Bytes wav;
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36.
    wav.tag("RIFF").u32(36 + data_bytes).tag("WAVE");
    wav.tag("fmt ").u32(16).u16(1).u16(channels).u32(rate).u32(rate * channels * 2).u16(channels * 2).u16(16);
    wav.tag("data").u32(data_bytes);
    for (int16_t sample : samples)
        wav.u16(static_cast<uint16_t>(sample));
    return wav.data;
}
