#pragma once
#include <cstdint>

class ByteReader;
class ByteWriter;

// The parsed RIFF WAVE header. Each subclass reads and checks the fields of one coding, so the
// records are also how the WAV kinds are told apart.
class WaveFormat {
public:
    virtual ~WaveFormat() = default;

    // The header, the extension and the data chunk; on success the reader stands at the data.
    bool read(ByteReader& reader);
    bool read_header(ByteReader& reader);
    bool find_data(ByteReader& reader);

    virtual bool read_extension(ByteReader&) { return true; }
    virtual bool write_extension(ByteWriter&) { return true; }

    int channels {};
    int bits_per_sample {};
    int sample_rate {};
    uint16_t format_tag {};
    int average_bytes_per_second {};
    uint16_t block_align {};
    uint32_t riff_size {};
    uint32_t fmt_size {};
    uint32_t data_size {};
    uint32_t data_offset {};

    // The rates an output device can serve; a header outside them is not a file we can play.
    static constexpr int min_sample_rate = 1000;
    static constexpr int max_sample_rate = 192000;

protected:
    // ADPCM and GSM need the fact chunk's sample count.
    virtual bool read_fact(ByteReader&) { return true; }
};

// Searches from the current position for the chunk `tag`; on success the reader stands at its data.
// A chunk that would reach past the end of the file ends the search.
bool find_riff_chunk(ByteReader& reader, const char* tag, uint32_t& size);
// Reads the first 4 bytes of the "fact" chunk found from the current position and steps over the rest.
bool read_fact_chunk(ByteReader& reader, uint32_t& samples);
bool read_exactly(ByteReader& reader, void* buffer, int count);
bool read_u16(ByteReader& reader, uint16_t& value);
bool read_u32(ByteReader& reader, uint32_t& value);
