/*
 * Reads uncompressed samples straight from the data chunk. The file's own offset is the position,
 * so pull, seek and position need no counter beside it. Lengths and seeks are in bytes, while pull
 * takes sample frames and multiplies by block_align.
 */
#include "audio/readers/FileReaderPCM.h"

#include "audio/readers/WaveFormatPCM.h"

#include <algorithm>

FileReaderPCM::FileReaderPCM(const std::wstring& path)
    : FileReaderWAV(path, std::make_unique<WaveFormatPCM>())
{
}

int FileReaderPCM::bits_per_sample()
{
    ScopedLock guard(lock);
    return format->bits_per_sample;
}

int FileReaderPCM::seconds_to_units(double seconds)
{
    ScopedLock guard(lock);
    // Cuts to whole frames before multiplying: half a second at 44100 Hz with 4-byte frames is
    // 22050 frames, or 88200 bytes.
    return clamp_to_int(int64_t { truncate_to_int(format->sample_rate * seconds) } * format->block_align);
}

double FileReaderPCM::units_to_seconds(int units)
{
    ScopedLock guard(lock);
    if (format->block_align == 0 || format->sample_rate == 0)
        return 0;
    return (static_cast<double>(units) / format->block_align) / format->sample_rate;
}

int FileReaderPCM::length()
{
    ScopedLock guard(lock);
    // The signed view makes sizes of 2 GB and more negative; for those and for zero, the rest of
    // the file counts as the data.
    const auto size = static_cast<int32_t>(format->data_size);
    if (size >= 1)
        return size;
    return std::max<int64_t>(0, int64_t { file.size() } - format->data_offset);
}

int FileReaderPCM::position()
{
    ScopedLock guard(lock);
    return clamp_to_int(int64_t { file.tell() } - format->data_offset);
}

void FileReaderPCM::seek(int units)
{
    ScopedLock guard(lock);
    const int align = format->block_align;
    if (align == 0)
        return;
    // Rounds down to a frame start, so 10 becomes 8 with 4-byte frames.
    int64_t target = units >= 0 ? units / align * align : 0;
    // Outside the data the position is brought to its ends.
    target = std::clamp<int64_t>(target, 0, length());
    file.seek(clamp_to_int(format->data_offset + target));
}

void FileReaderPCM::pull(PCMBlock& out, int units)
{
    ScopedLock guard(lock);
    const int64_t left = opened ? int64_t { length() } - position() : 0;
    const int count = left <= 0 ? 0 : static_cast<int>(std::clamp<int64_t>(int64_t { units } * format->block_align, 0, left));
    ByteBuffer buffer(count);
    // count already stays within the data, so a short read is a failure and closes the reader.
    if (count > 0 && file.read(buffer.writable_data(), count) != count)
        opened = false;
    out = opened ? PCMBlock { buffer, format->channels, format->bits_per_sample, format->sample_rate } : PCMBlock {};
}

bool FileReaderPCM::skip_seconds(double seconds)
{
    return skip_units(seconds_to_units(seconds));
}

bool FileReaderPCM::skip_units(int units)
{
    ScopedLock guard(lock);
    if (!opened || format->block_align == 0)
        return false;
    // Bytes become frames here, the unit pull expects; a leftover part of a frame is dropped.
    int frames = units / format->block_align;
    while (frames > 0) {
        PCMBlock block;
        pull(block, std::min(frames, 5000));
        if (block.empty())
            return false;
        forward(block);
        frames -= block.frames();
    }
    return true;
}
