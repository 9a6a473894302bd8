/*
 * Opens a WAV file and lets the format record read its header; the answers about channels and
 * rates come from that record, while at_end relies on the position and length of the derived
 * readers.
 */
#include "audio/readers/FileReaderWAV.h"

#include <algorithm>
#include <climits>

FileReaderWAV::FileReaderWAV(const std::wstring& path, std::unique_ptr<WaveFormat> format)
    : file(path, 0)
    , format(std::move(format))
{
    // The parameter was moved from and hides the member, hence this->.
    opened = this->format->read(file);
}

bool FileReaderWAV::is_open()
{
    ScopedLock guard(lock);
    return opened;
}

bool FileReaderWAV::at_end()
{
    ScopedLock guard(lock);
    return !(is_open() && position() < length());
}

int FileReaderWAV::channels()
{
    ScopedLock guard(lock);
    return format->channels;
}

int FileReaderWAV::sample_rate()
{
    ScopedLock guard(lock);
    return format->sample_rate;
}

int FileReaderWAV::bitrate()
{
    ScopedLock guard(lock);
    return clamp_to_int(int64_t { format->average_bytes_per_second } * 8);
}
