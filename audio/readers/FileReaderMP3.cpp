/*
 * Cuts an MP3 file into frames without decoding them. The constructor searches for two matching
 * frame headers in a row and keeps the first as the pattern; pull then looks for the next header
 * that matches it and hands out that frame. Both work on a sliding window that read_more refills,
 * with index as the read point inside it. Seeking only empties the window, and the skip methods
 * pull and forward frames until the position has moved far enough.
 */
#include "audio/readers/FileReaderMP3.h"

#include "base/Log.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

FileReaderMP3::FileReaderMP3(const std::wstring& path)
    : file(path, 0)
{
    if (!file.is_open()) {
        open = false;
        return;
    }
    size = file.size();
    // An empty file holds no frame: it is no MP3, whatever its name.
    if (size == 0) {
        open = false;
        return;
    }
    for (;;) {
        FrameHeaderMP3 found;
        const bool has_frame = find_frame(found);
        if (has_frame)
            header = found;
        read_more();
        if (has_frame) {
            // Steps to where the following frame should start; a match there confirms the header,
            // otherwise the search goes on from that point.
            index += header.frame_length;
            FrameHeaderMP3 next;
            if (index < window_length - 4 && parse_frame_header(window + index, next) && next.matches(header))
                break;
            if (at_end())
                break;
        } else if (at_end()) {
            open = false;
            return;
        }
    }
    open = !at_end();
    // Back to the start of the window, so that the frame just checked is still delivered.
    index = 0;
}

bool FileReaderMP3::read_more()
{
    if (window_length - index >= block_size)
        return true;
    int unread = 0;
    // A frame can carry index past the window: with file_position and window_length at 10000 and
    // index at 10300, reading resumes at file offset 10300.
    if (index > window_length) {
        file_position = file_position - window_length + index;
        file.seek(file_position);
    } else {
        unread = window_length - index;
        std::memmove(window, window + index, unread);
    }
    const int want = std::max(0, std::min(size - file_position, window_size - unread));
    const int got = want > 0 ? std::max(0, file.read(window + unread, want)) : 0;
    // The request never passes the end of the file, so a short read is an error and closes the
    // reader.
    if (open && got < want) {
        get_log() << L"FileReaderMP3::read_more error=" << static_cast<int>(GetLastError()) << L"\n";
        open = false;
    }
    file_position += got;
    window_length = unread + got;
    index = 0;
    return got > 0;
}

bool FileReaderMP3::find_frame(FrameHeaderMP3& found)
{
    // Stops with four bytes left, so a header split across two windows survives the refill whole.
    while (index < window_length - 4) {
        if (parse_frame_header(window + index, found))
            return true;
        ++index;
    }
    return false;
}

void FileReaderMP3::pull(MP3Block& out, int)
{
    ScopedLock guard(lock);
    out = {};
    FrameHeaderMP3 found;
    bool synchronised = false;
    while (open && !at_end()) {
        read_more();
        if (find_frame(found)) {
            if (found.matches(header)) {
                synchronised = true;
                break;
            }
            // Steps one byte on, or the same unmatched header would be found again.
            ++index;
        }
    }
    if (!synchronised || !open || at_end())
        return;
    // A frame found near the end of the window after junk would be cut short: refill first (the
    // window then starts at the frame).
    if (window_length - index < block_size)
        read_more();
    // The block keeps its full size even for the last frame, with zeros where the file has ended.
    ByteBuffer block(block_size);
    block.fill(0);
    const int available = std::clamp(window_length - index, 0, block_size);
    std::memcpy(block.writable_data(), window + index, available);
    out = MP3Block { block, found.frame_length };
    index += found.frame_length;
}

bool FileReaderMP3::is_open()
{
    ScopedLock guard(lock);
    return open;
}

bool FileReaderMP3::at_end()
{
    ScopedLock guard(lock);
    return !(open && position() < size - 4);
}

int FileReaderMP3::seconds_to_units(double seconds)
{
    // Kilobits to bytes: 128 kbit/s for 2 seconds gives 32000 bytes.
    return truncate_to_int(header.bitrate * seconds * 125.0);
}

double FileReaderMP3::units_to_seconds(int units)
{
    if (header.bitrate == 0)
        return 0;
    return (static_cast<double>(units) * 8) / header.bitrate * 0.001;
}

int FileReaderMP3::length()
{
    ScopedLock guard(lock);
    return size;
}

int FileReaderMP3::position()
{
    ScopedLock guard(lock);
    return file_position - window_length + index;
}

void FileReaderMP3::seek(int units)
{
    ScopedLock guard(lock);
    // Before the start or past the end of the file the position is brought to that end.
    file_position = std::clamp(units, 0, std::max(0, file.size()));
    file.seek(file_position);
    window_length = 0;
    index = 0;
}

bool FileReaderMP3::pull_and_forward()
{
    MP3Block block;
    pull(block, 1);
    if (block.data.length() == 0)
        return false;
    forward(block);
    return true;
}

bool FileReaderMP3::skip_seconds(double seconds)
{
    ScopedLock guard(lock);
    const double start = position_seconds();
    // The position moves by whole frames, so the skip can pass the asked time by part of one.
    while (position_seconds() - start < seconds)
        if (!pull_and_forward())
            return false;
    return true;
}

bool FileReaderMP3::skip_units(int units)
{
    ScopedLock guard(lock);
    const int start = position();
    while (position() - start < units)
        if (!pull_and_forward())
            return false;
    return true;
}
