/*
 * Writes sound to a WAV file and, beside it, a text log of format and volume changes, each stamped
 * with the count of sample bytes written before it. One mutex serialises the notes and the
 * appends, so a stamp matches the data. Either file may fail to open; the other still works.
 */
#include "host/wave/WavRecorder.h"

#include <utility>

namespace host::wave {

namespace {

void put_u16(std::FILE* file, unsigned value)
{
    std::fputc(value & 0xFF, file);
    std::fputc((value >> 8) & 0xFF, file);
}

// Low half first, so 0x12345678 lands as 78 56 34 12 on a host of either byte order.
void put_u32(std::FILE* file, uint32_t value)
{
    put_u16(file, value & 0xFFFF);
    put_u16(file, value >> 16);
}

}

WavRecorder::WavRecorder(std::string path)
    : path(std::move(path))
{
    data = std::fopen(this->path.c_str(), "wb");
    log = std::fopen((this->path + ".log").c_str(), "w");
    if (data)
        write_header();
}

WavRecorder::~WavRecorder()
{
    if (data)
        std::fclose(data);
    if (log)
        std::fclose(log);
}

// Needs `data` open and, once the object is shared, `lock` held. Rewrites the same 44 bytes in
// place, then returns to the end, where the next append must land.
void WavRecorder::write_header()
{
    // Bits round up to whole bytes: 16-bit stereo gives 2 * (23 / 8) = 4.
    const int block = channels * ((bits + 7) / 8);
    const uint32_t size = data_bytes > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(data_bytes);
    std::fseek(data, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, data);
    put_u32(data, size + 36);
    std::fwrite("WAVEfmt ", 1, 8, data);
    put_u32(data, 16);
    put_u16(data, 1);
    put_u16(data, channels);
    put_u32(data, rate);
    put_u32(data, rate * block);
    put_u16(data, block);
    put_u16(data, bits);
    std::fwrite("data", 1, 4, data);
    put_u32(data, size);
    std::fseek(data, 0, SEEK_END);
}

void WavRecorder::note_format(int new_channels, int new_bits, int new_rate)
{
    std::lock_guard guard(lock);
    // Only the first format reaches the header; later ones are just logged.
    if (!has_format) {
        has_format = true;
        channels = new_channels;
        bits = new_bits;
        rate = new_rate;
        if (data)
            write_header();
    }
    if (log) {
        std::fprintf(log, "at %llu format %d %d %d\n", static_cast<unsigned long long>(data_bytes), new_channels,
                     new_bits, new_rate);
        std::fflush(log);
    }
}

void WavRecorder::note_volume(unsigned left, unsigned right)
{
    std::lock_guard guard(lock);
    if (log) {
        std::fprintf(log, "at %llu volume %u %u\n", static_cast<unsigned long long>(data_bytes), left, right);
        std::fflush(log);
    }
}

void WavRecorder::append(const uint8_t* bytes, size_t count)
{
    std::lock_guard guard(lock);
    if (!data)
        return;
    std::fwrite(bytes, 1, count, data);
    data_bytes += count;
    // The header is kept current so that the file can be read while the output still plays.
    write_header();
    std::fflush(data);
}

}
