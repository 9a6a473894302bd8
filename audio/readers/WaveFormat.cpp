#include "audio/readers/WaveFormat.h"

#include "base/ByteStream.h"
#include "base/LittleEndian.h"

#include <algorithm>
#include <cstring>

bool read_exactly(ByteReader& reader, void* buffer, int count)
{
    return reader.read(buffer, count) == count;
}

bool read_u16(ByteReader& reader, uint16_t& value)
{
    uint8_t bytes[2];
    if (!read_exactly(reader, bytes, 2))
        return false;
    value = read_u16le(bytes);
    return true;
}

bool read_u32(ByteReader& reader, uint32_t& value)
{
    uint8_t bytes[4];
    if (!read_exactly(reader, bytes, 4))
        return false;
    value = read_u32le(bytes);
    return true;
}

namespace {

bool read_tag(ByteReader& reader, const char* tag)
{
    char bytes[4];
    return read_exactly(reader, bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
}

}

bool find_riff_chunk(ByteReader& reader, const char* tag, uint32_t& size)
{
    const int64_t file_size = reader.size();
    for (;;) {
        char found[4];
        uint32_t chunk_size = 0;
        if (!read_exactly(reader, found, 4) || !read_u32(reader, chunk_size))
            return false;
        if (std::memcmp(found, tag, 4) == 0) {
            size = chunk_size;
            return true;
        }
        // Sizes are unsigned and the sum is taken wide: a huge size can neither step back onto the
        // same chunk nor wrap the position.
        const int64_t next = int64_t { reader.tell() } + chunk_size;
        if (next > file_size || !reader.seek(static_cast<int>(next)))
            return false;
    }
}

bool read_fact_chunk(ByteReader& reader, uint32_t& samples)
{
    uint32_t size = 0;
    if (!find_riff_chunk(reader, "fact", size) || size < 4 || !read_u32(reader, samples))
        return false;
    if (size > 4) {
        const int64_t next = int64_t { reader.tell() } + (size - 4);
        if (next > reader.size() || !reader.seek(static_cast<int>(next)))
            return false;
    }
    return true;
}

bool WaveFormat::read(ByteReader& reader)
{
    if (!reader.is_open() || !read_header(reader) || !read_extension(reader))
        return false;
    const int64_t fmt_end = 20 + int64_t { fmt_size };
    if (fmt_end > reader.size() || !reader.seek(static_cast<int>(fmt_end)))
        return false;
    return read_fact(reader) && find_data(reader);
}

bool WaveFormat::read_header(ByteReader& reader)
{
    uint16_t tag = 0, count = 0, align = 0, bits = 0;
    uint32_t rate = 0, average = 0;
    if (!read_tag(reader, "RIFF") || !read_u32(reader, riff_size) || !read_tag(reader, "WAVE")
        || !read_tag(reader, "fmt ") || !read_u32(reader, fmt_size))
        return false;
    if (!read_u16(reader, tag))
        return false;
    format_tag = tag;
    if (!read_u16(reader, count) || !read_u32(reader, rate) || !read_u32(reader, average))
        return false;
    average_bytes_per_second = static_cast<int>(average);
    if (!read_u16(reader, align))
        return false;
    block_align = align;
    if (!read_u16(reader, bits) || fmt_size < 16)
        return false;
    channels = count;
    sample_rate = static_cast<int>(rate);
    bits_per_sample = bits;
    // No coding plays without channels or at a rate no output serves (and these values size the
    // output's buffers).
    return rate >= min_sample_rate && rate <= max_sample_rate && count >= 1;
}

bool WaveFormat::find_data(ByteReader& reader)
{
    uint32_t size = 0;
    if (!find_riff_chunk(reader, "data", size))
        return false;
    data_size = size;
    data_offset = static_cast<uint32_t>(reader.tell());
    // A size of 0, or one that does not fit an int, is the length-unknown mark of streamed files.
    // A file cut short keeps what it has: its data is what remains, not what the header promised.
    int64_t remaining = int64_t { reader.size() } - data_offset;
    if (static_cast<int32_t>(size) > 0 && size > remaining)
        data_size = static_cast<uint32_t>(std::max<int64_t>(remaining, 0));
    return true;
}
