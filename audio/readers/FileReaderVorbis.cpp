/*
 * Plays Ogg Vorbis through the Tremor library, which gets its file data by way of callbacks over a
 * Source buffer. The constructor opens the stream and rejects one without channels or rate; from
 * then on a non-null info means that vorbis is open, and the methods that call the library check
 * it. pull decodes straight into the outgoing block, so this class holds no samples back between
 * calls and the library's sample position serves as the reader's. Skipping pulls blocks and
 * forwards them.
 */
#include "audio/readers/FileReaderVorbis.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int read_ahead = 32768;

// Works like fread, returning whole items. The buffer holds the file bytes from start to start +
// length; a read that crosses its end takes what is there, refills and goes on. With 100 bytes
// wanted at 32700 and a full buffer starting at 0, 68 come from it and 32 from the next one.
size_t read_callback(void* buffer, size_t size, size_t count, void* data)
{
    auto& source = *static_cast<FileReaderVorbis::Source*>(data);
    if (size == 0)
        return 0;
    const size_t wanted = std::min<size_t>(size * count, INT_MAX);
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < wanted) {
        const int64_t offset = source.position - source.start;
        if (offset < 0 || offset >= source.length) {
            source.start = source.position;
            // Emptied first, so that a failed seek leaves no stale bytes that look valid.
            source.length = 0;
            if (!source.file->seek(clamp_to_int(source.position)))
                break;
            source.length = std::max(0, source.file->read(source.buffer.data(), read_ahead));
            if (source.length == 0)
                break;
            continue;
        }
        const size_t take = std::min<size_t>(wanted - done, static_cast<size_t>(source.length - offset));
        std::memcpy(out + done, source.buffer.data() + offset, take);
        done += take;
        source.position += static_cast<int64_t>(take);
    }
    return done / size;
}

// Only moves the logical position; the file itself is sought by the next read that misses the
// buffer.
int seek_callback(void* data, ogg_int64_t offset, int whence)
{
    auto& source = *static_cast<FileReaderVorbis::Source*>(data);
    switch (whence) {
    case 0:
        source.position = offset;
        break;
    case 1:
        source.position += offset;
        break;
    case 2:
        source.position = source.file->size() + offset;
        break;
    default:
        return 0;
    }
    source.position = std::clamp<int64_t>(source.position, 0, INT_MAX);
    return 0;
}

// The file is a member of the reader, so it is not the library's to close.
int close_callback(void*)
{
    return 0;
}

long tell_callback(void* data)
{
    return static_cast<long>(static_cast<FileReaderVorbis::Source*>(data)->position);
}

}

FileReaderVorbis::FileReaderVorbis(const std::wstring& path)
    : file(path, File::READ)
{
    // Must be ready before the open call, which already reads through the callbacks.
    source.file = &file;
    source.buffer.resize(read_ahead);
    const ov_callbacks callbacks { read_callback, seek_callback, close_callback, tell_callback };
    if (file.is_open() && ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) >= 0) {
        info = ov_info(&vorbis, -1);
        // The library divides by the stream's length in milliseconds: a stream shorter than one
        // would end the process.
        if (ov_time_total(&vorbis, -1) > 0)
            stream_bitrate = clamp_to_int(std::max<long>(0, ov_bitrate(&vorbis, -1)));
        // A stream without channels or rate cannot be played or measured.
        if (!info || info->channels < 1 || info->rate < 1) {
            // Cleared here and marked by the null info, so the destructor does not clear it again.
            ov_clear(&vorbis);
            info = nullptr;
            stream_bitrate = 0;
        }
    }
}

FileReaderVorbis::~FileReaderVorbis()
{
    if (info)
        ov_clear(&vorbis);
}

void FileReaderVorbis::pull(PCMBlock& out, int units)
{
    ScopedLock guard(lock);
    out = {};
    if (!info)
        return;
    const int frames = std::clamp(units, 0, max_pull_frames);
    ByteBuffer buffer(info->channels * frames * 2);
    int section = 0;
    const long got = buffer.length() > 0
        ? ov_read(&vorbis, reinterpret_cast<char*>(buffer.writable_data()), buffer.length(), &section)
        : 0;
    // ov_read may return fewer bytes than asked; a negative result is an error and zero the end,
    // and both give the caller a block without samples.
    if (got < 0)
        return;
    out = PCMBlock { ByteBuffer(buffer, 0, static_cast<int>(got)), info->channels, 16, static_cast<int>(info->rate) };
}

bool FileReaderVorbis::is_open()
{
    ScopedLock guard(lock);
    return info != nullptr;
}

bool FileReaderVorbis::at_end()
{
    ScopedLock guard(lock);
    return !(is_open() && position() != length());
}

int FileReaderVorbis::channels()
{
    ScopedLock guard(lock);
    return info ? info->channels : 0;
}

int FileReaderVorbis::sample_rate()
{
    ScopedLock guard(lock);
    return info ? clamp_to_int(info->rate) : 0;
}

int FileReaderVorbis::seconds_to_units(double seconds)
{
    return truncate_to_int(sample_rate() * seconds);
}

double FileReaderVorbis::units_to_seconds(int units)
{
    const int rate = sample_rate();
    return rate == 0 ? 0 : static_cast<double>(units) / rate;
}

int FileReaderVorbis::length()
{
    ScopedLock guard(lock);
    // The library reports errors as negative values, which count as zero here.
    return info ? clamp_to_int(std::max<ogg_int64_t>(0, ov_pcm_total(&vorbis, -1))) : 0;
}

int FileReaderVorbis::position()
{
    ScopedLock guard(lock);
    return info ? clamp_to_int(std::max<ogg_int64_t>(0, ov_pcm_tell(&vorbis))) : 0;
}

void FileReaderVorbis::seek(int units)
{
    ScopedLock guard(lock);
    if (info)
        ov_pcm_seek(&vorbis, std::clamp(units, 0, length()));
}

bool FileReaderVorbis::skip_seconds(double seconds)
{
    return skip_units(seconds_to_units(seconds));
}

bool FileReaderVorbis::skip_units(int units)
{
    ScopedLock guard(lock);
    if (!info)
        return false;
    while (units > 0) {
        PCMBlock block;
        pull(block, units);
        if (block.empty())
            return false;
        forward(block);
        units -= block.frames();
    }
    return true;
}
