#pragma once
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"
#include "audio/readers/FileReader.h"
#include "base/CriticalSection.h"
#include "base/File.h"

#include <tremor/ivorbisfile.h>

#include <string>
#include <vector>

// Ogg Vorbis decoded by the integer decoder into 16-bit PCM; units are sample frames.
class FileReaderVorbis : public DataSource<PCMBlock>, public FileReader {
public:
    explicit FileReaderVorbis(const std::wstring& path);
    ~FileReaderVorbis() override;

    void pull(PCMBlock& out, int units) override;

    bool is_open() override;
    bool at_end() override;
    int channels() override;
    int bits_per_sample() override { return 16; }
    int sample_rate() override;
    int bitrate() override { return stream_bitrate; }
    int seconds_to_units(double seconds) override;
    double units_to_seconds(int units) override;
    int length() override;
    int position() override;
    void seek(int units) override;
    bool skip_seconds(double seconds) override;
    bool skip_units(int units) override;

    static constexpr int max_pull_frames = 8192;

    // The library's reads, seeks and tells over the file, through a read-ahead buffer: the library
    // reads in small pieces, and each would otherwise be a read of the platform.
    struct Source {
        File* file {};
        std::vector<uint8_t> buffer;
        int64_t start {};
        int length {};
        int64_t position {};
    };

private:
    File file;
    Source source;
    OggVorbis_File vorbis {};
    vorbis_info* info {};
    int stream_bitrate {};
    CriticalSection lock;
};
