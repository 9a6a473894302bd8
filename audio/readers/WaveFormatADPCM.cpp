#include "audio/readers/WaveFormatADPCM.h"

#include "base/ByteStream.h"
#include "base/LittleEndian.h"

#include <cstddef>

bool WaveFormatADPCM::read_extension(ByteReader& reader)
{
    uint16_t extension_size = 0, count = 0;
    // Another coding's extension read as ours would give a table of thousands of pairs: the
    // result is false either way, so the tag is looked at first.
    if (format_tag != 2 || !read_u16(reader, extension_size) || !read_u16(reader, samples_per_block)
        || !read_u16(reader, count))
        return false;
    std::vector<uint8_t> table(4 * std::size_t { count });
    if (!table.empty() && !read_exactly(reader, table.data(), static_cast<int>(table.size())))
        return false;
    coefficients.resize(count);
    coefficient_count = count;
    for (std::size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = { read_s16le(&table[4 * i]), read_s16le(&table[4 * i + 2]) };
    // A block must hold at least its per-channel preamble: every block count divides by it.
    return (channels == 1 || channels == 2) && bits_per_sample == 4 && coefficient_count == 7
        && block_align >= 7 * channels;
}

bool WaveFormatADPCM::read_fact(ByteReader& reader)
{
    return read_fact_chunk(reader, fact_samples);
}

bool WaveFormatADPCM::write_extension(ByteWriter& writer)
{
    std::vector<uint8_t> bytes(6 + 4 * coefficients.size() + 12);
    write_u16le(bytes.data(), static_cast<uint16_t>((coefficient_count + 1) * 4));
    write_u16le(bytes.data() + 2, samples_per_block);
    write_u16le(bytes.data() + 4, static_cast<uint16_t>(coefficient_count));
    uint8_t* p = bytes.data() + 6;
    for (const Coefficients& pair : coefficients) {
        write_s16le(p, pair.first);
        write_s16le(p + 2, pair.second);
        p += 4;
    }
    p[0] = 'f', p[1] = 'a', p[2] = 'c', p[3] = 't';
    write_u32le(p + 4, 4);
    write_u32le(p + 8, fact_samples);
    const int count = static_cast<int>(bytes.size());
    return writer.write(bytes.data(), count) == count;
}
