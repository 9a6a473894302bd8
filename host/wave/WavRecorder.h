#pragma once
// The wav: sink's file: every frame played, in order, after the volume, as a WAV file whose header
// carries the first format; beside it, PATH.log lists each device format and volume from the byte of
// the data where it took effect ("at BYTE format CHANNELS BITS RATE", "at BYTE volume LEFT RIGHT").
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace host::wave {

class WavRecorder {
public:
    explicit WavRecorder(std::string path);
    ~WavRecorder();

    void note_format(int channels, int bits, int rate);
    void note_volume(unsigned left, unsigned right);
    void append(const uint8_t* bytes, size_t count);

private:
    void write_header();

    std::mutex lock;
    std::string path;
    std::FILE* data {};
    std::FILE* log {};
    uint64_t data_bytes {};
    bool has_format { false };
    int channels {}, bits {}, rate {};
};

}
