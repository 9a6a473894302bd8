/*
 * Handles positions and reading for WAV data made of fixed-size coded blocks, one block being one
 * unit. block_position counts blocks from the start of the data; seek and read_blocks move it
 * together with the file offset, under the lock.
 */
#include "audio/readers/FileReaderCodedWAV.h"

#include <algorithm>

FileReaderCodedWAV::FileReaderCodedWAV(const std::wstring& path, std::unique_ptr<WaveFormat> format)
    : FileReaderWAV(path, std::move(format))
{
}

int FileReaderCodedWAV::seconds_to_units(double seconds)
{
    ScopedLock guard(lock);
    if (samples_per_block == 0)
        return 0;
    // Rounds down to the block that holds the time: 2 s at 44100 Hz with 1012 samples per block is
    // block 87.
    return truncate_to_int(format->sample_rate * seconds / samples_per_block);
}

double FileReaderCodedWAV::units_to_seconds(int units)
{
    ScopedLock guard(lock);
    if (format->sample_rate == 0)
        return 0;
    return static_cast<double>(units) * samples_per_block / format->sample_rate;
}

int FileReaderCodedWAV::length()
{
    ScopedLock guard(lock);
    // A partial last block is not counted: 2500 samples at 1000 per block give 2.
    return samples_per_block == 0 ? 0 : static_cast<int>(fact_samples / static_cast<uint32_t>(samples_per_block));
}

int FileReaderCodedWAV::position()
{
    ScopedLock guard(lock);
    return block_position;
}

void FileReaderCodedWAV::seek(int units)
{
    ScopedLock guard(lock);
    // Before the data lies the header, after it nothing to decode: both ends hold.
    units = std::clamp(units, 0, length());
    if (units == block_position)
        return;
    block_position = units;
    // The offset is computed in 64 bits, since block number times block size can exceed int.
    file.seek(clamp_to_int(format->data_offset + int64_t { units } * format->block_align));
}

bool FileReaderCodedWAV::skip_seconds(double seconds)
{
    if (samples_per_block == 0)
        return false;
    return skip_units(seconds_to_units(seconds));
}

ByteBuffer FileReaderCodedWAV::read_blocks(int units)
{
    ScopedLock guard(lock);
    const int align = format->block_align;
    const int left = length() - block_position;
    // A header that was not accepted leaves the file anywhere: nothing is read from it.
    const int n = !opened || left <= 0 || align == 0 ? 0 : std::clamp(units, 0, left);
    const int64_t wanted = int64_t { n } * align;
    // A hostile fact count may promise far more than the file holds.
    const int64_t in_file = std::max<int64_t>(0, int64_t { file.size() } - file.tell());
    // Sized by the smaller of request and remaining file, so the allocation never exceeds what can
    // be read.
    ByteBuffer buffer(static_cast<int>(std::min(wanted, in_file)));
    const int got = buffer.length() > 0 ? file.read(buffer.writable_data(), buffer.length()) : 0;
    const int whole = align == 0 ? 0 : got / align;
    // A read that ends inside a block drops the fragment and steps the file back to the block
    // boundary. With 1024-byte blocks, 2500 bytes read keep two blocks and return 452 bytes, so
    // the next read starts on a whole block.
    if (whole * align != got)
        file.seek(clamp_to_int(format->data_offset + int64_t { block_position + whole } * align));
    block_position += whole;
    return ByteBuffer(buffer, 0, whole * align);
}
