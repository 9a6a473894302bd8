#pragma once
// Fixtures on the device, reference decodes read independently of the engine's own parsers, and
// small pipeline nodes that feed or collect blocks.
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The host path of a fixture made by make-fixtures.sh.
std::string fixture_path(const std::string& name);
// Copies a fixture into the device root; returns its device path.
std::wstring install_fixture(const std::string& name);
// Writes bytes as a device file; returns its device path.
std::wstring write_device_file(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_host_file(const std::string& path);

struct PCMData {
    int channels {};
    int bits {};
    int rate {};
    std::vector<uint8_t> bytes;

    std::vector<int16_t> samples16() const;
};
// The data chunk of a WAV file, found by a plain scan of its chunks.
PCMData read_wav(const std::string& path);
std::vector<int16_t> read_raw16(const std::string& path);

// Everything a source delivers until its empty block, pulling `units` at a time.
PCMData pull_all(DataSource<PCMBlock>& source, int units = 16384);

PCMBlock make_block(const std::vector<int16_t>& samples, int channels, int rate);
// A PCM WAV file of 16-bit samples.
std::vector<uint8_t> pcm16_wav(const std::vector<int16_t>& samples, int channels, int rate);

PCMBlock make_block8(const std::vector<uint8_t>& samples, int channels, int rate);

// Hands out the blocks it was given, one per pull, then empty blocks. The output's worker pulls
// while the test thread watches the count.
class ScriptedSource : public DataSource<PCMBlock> {
public:
    void pull(PCMBlock& out, int units) override;

    std::deque<PCMBlock> blocks;
    std::atomic<int> pulls {};
};

// Keeps every block pushed into it.
class CollectingSink : public DataSink<PCMBlock> {
public:
    void on_data(const PCMBlock& block) override { blocks.push_back(block); }

    std::vector<PCMBlock> blocks;
};

// Largest absolute difference between two sample runs over their common length.
int max_difference(const std::vector<int16_t>& a, size_t a_from, const std::vector<int16_t>& b, size_t b_from,
                   size_t count);

// A little-endian byte builder for hand-made headers.
struct Bytes {
    std::vector<uint8_t> data;

    Bytes& tag(const char* four);
    Bytes& u16(unsigned value);
    Bytes& u32(uint32_t value);
    Bytes& fill(size_t count, uint8_t value = 0);
};
