#include "audio/readers/FileReaderVorbis.h"


#include <algorithm>
#include <climits>
#include <vector>

namespace {

size_t read_callback(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    const size_t bytes = std::min<size_t>(size * count, INT_MAX);
    const int got = static_cast<File*>(source)->read(buffer, static_cast<int>(bytes));
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

int seek_callback(void* source, ogg_int64_t offset, int whence)
{
    File& file = *static_cast<File*>(source);
    int64_t target = 0;
    switch (whence) {
    case 0:
        target = offset;
        break;
    case 1:
        target = file.tell() + offset;
        break;
    case 2:
        target = file.size() + offset;
        break;
    default:
        return 0;
    }
    file.seek(clamp_to_int(target));
    return 0;
}

int close_callback(void*)
{
    return 0;
}

long tell_callback(void* source)
{
    return static_cast<File*>(source)->tell();
}

}

FileReaderVorbis::FileReaderVorbis(const std::wstring& path)
    : file(path, File::READ)
{
    const ov_callbacks callbacks { read_callback, seek_callback, close_callback, tell_callback };
    if (file.is_open() && ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) >= 0) {
        info = ov_info(&vorbis, -1);
        // The library divides by the stream's length in milliseconds: a stream shorter than one
        // would end the process.
        if (ov_time_total(&vorbis, -1) > 0)
            stream_bitrate = clamp_to_int(std::max<long>(0, ov_bitrate(&vorbis, -1)));
        // A stream without channels or rate cannot be played or measured.
        if (!info || info->channels < 1 || info->rate < 1) {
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
