/*
 * Accepts a single GSM layout, tag 49, mono, 8000 Hz, with 320 samples in each 65-byte block, and
 * writes its extension and fact chunk back as one run.
 */
#include "audio/readers/WaveFormatGSM.h"

#include "base/ByteStream.h"
#include "base/LittleEndian.h"

bool WaveFormatGSM::read_extension(ByteReader& reader)
{
    uint16_t extension_size = 0;
    if (!read_u16(reader, extension_size) || !read_u16(reader, samples_per_block))
        return false;
    return format_tag == 49 && channels == 1 && sample_rate == 8000 && samples_per_block == 320 && block_align == 65;
}

bool WaveFormatGSM::read_fact(ByteReader& reader)
{
    return read_fact_chunk(reader, fact_samples);
}

bool WaveFormatGSM::write_extension(ByteWriter& writer)
{
    // Extension size and block samples take 2 bytes each; tag, chunk size and count take 4 each:
    // 16.
    uint8_t bytes[16];
    write_u16le(bytes, 2);
    write_u16le(bytes + 2, samples_per_block);
    bytes[4] = 'f', bytes[5] = 'a', bytes[6] = 'c', bytes[7] = 't';
    write_u32le(bytes + 8, 4);
    write_u32le(bytes + 12, fact_samples);
    return writer.write(bytes, 16) == 16;
}
