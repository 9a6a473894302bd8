/*
 * Feeds Musepack streams to the pipeline as 16-bit PCM. The library reads the file through
 * callbacks, decode_frame turns one coded frame into pending, and pull hands pending out piece by
 * piece, decoding again only when it is empty. A channel count of zero stands for a reader that
 * did not open; pull, seek and skip_units test it before they go on. Seeking drops pending and
 * moves the library, and skipping pulls and forwards blocks.
 */
#include "audio/readers/FileReaderMPC.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

File& file_of(mpc_reader* reader)
{
    return *static_cast<File*>(reader->data);
}

mpc_int32_t read_callback(mpc_reader* reader, void* buffer, mpc_int32_t size)
{
    // Failures and non-positive sizes are reported as zero bytes read.
    return size > 0 ? std::max(0, file_of(reader).read(buffer, size)) : 0;
}

mpc_bool_t seek_callback(mpc_reader* reader, mpc_int32_t offset)
{
    return file_of(reader).seek(offset) ? MPC_TRUE : MPC_FALSE;
}

mpc_int32_t tell_callback(mpc_reader* reader)
{
    return file_of(reader).tell();
}

mpc_int32_t size_callback(mpc_reader* reader)
{
    return file_of(reader).size();
}

}

FileReaderMPC::FileReaderMPC(const std::wstring& path)
    : file(path, File::READ)
{
    // The library calls back with this struct's address, and its last field leads to the file, so
    // both must outlive demux.
    reader = mpc_reader { read_callback, seek_callback, tell_callback, size_callback, &FileReaderMPC::can_seek, &file };
    if (file.is_open())
        demux = mpc_demux_init(&reader);
    if (demux) {
        mpc_demux_get_info(demux, &info);
        frame_length = clamp_to_int(std::max<mpc_int64_t>(0, mpc_streaminfo_get_length_samples(&info)));
    }
    // Also covers a stream that opened but has no sample rate; demux is then still freed by the
    // destructor.
    if (!demux || info.sample_freq == 0)
        info.channels = 0;
}

FileReaderMPC::~FileReaderMPC()
{
    if (demux)
        mpc_demux_exit(demux);
}

bool FileReaderMPC::decode_frame()
{
    std::vector<MPC_SAMPLE_FORMAT> samples(MPC_DECODER_BUFFER_LENGTH);
    mpc_frame_info frame {};
    frame.buffer = samples.data();
    mpc_status status = MPC_STATUS_OK;
    // A frame that only skips (after a seek) delivers no samples without ending the stream.
    do
        status = mpc_demux_decode(demux, &frame);
    while (status == MPC_STATUS_OK && frame.bits != -1 && frame.samples == 0);
    if (status != MPC_STATUS_OK || frame.bits == -1)
        return false;
    const int channels = static_cast<int>(info.channels);
    // frame.samples counts per channel, so 1152 stereo samples make 2304 values and 4608 bytes;
    // the limit keeps the loop inside the buffer.
    const int count = static_cast<int>(std::min<size_t>(size_t { frame.samples } * channels, samples.size()));
    ByteBuffer decoded(count * 2);
    uint8_t* bytes = decoded.writable_data();
    for (int i = 0; i < count; ++i)
        write_s16le(bytes + 2 * i, mpc_sample_to_pcm(samples[i]));
    pending = PCMBlock { decoded, channels, 16, static_cast<int>(info.sample_freq) };
    frame_position += count / channels;
    return true;
}

void FileReaderMPC::pull(PCMBlock& out, int units)
{
    ScopedLock guard(lock);
    out = {};
    if (info.channels == 0 || (pending.empty() && !decode_frame()))
        return;
    // Delivers no more than the decoded frame still holds, so a caller can get less than it asked
    // for. Of 4608 pending stereo bytes, 500 frames take 2000 and leave 2608.
    const int bytes = static_cast<int>(std::min<int64_t>(int64_t { std::max(units, 0) } * pending.frame_bytes(),
                                                         pending.data.length()));
    out = PCMBlock { ByteBuffer(pending.data, 0, bytes), pending.channels, 16, pending.sample_rate };
    pending.data = ByteBuffer(pending.data, bytes, pending.data.length() - bytes);
}

bool FileReaderMPC::is_open()
{
    ScopedLock guard(lock);
    return info.channels != 0;
}

bool FileReaderMPC::at_end()
{
    ScopedLock guard(lock);
    return !(is_open() && position() < length());
}

int FileReaderMPC::channels()
{
    ScopedLock guard(lock);
    return static_cast<int>(info.channels);
}

int FileReaderMPC::sample_rate()
{
    ScopedLock guard(lock);
    return clamp_to_int(info.sample_freq);
}

int FileReaderMPC::bitrate()
{
    ScopedLock guard(lock);
    return truncate_to_int(info.average_bitrate);
}

int FileReaderMPC::seconds_to_units(double seconds)
{
    return truncate_to_int(sample_rate() * seconds);
}

double FileReaderMPC::units_to_seconds(int units)
{
    const int rate = sample_rate();
    return rate == 0 ? 0 : static_cast<double>(units) / rate;
}

int FileReaderMPC::length()
{
    ScopedLock guard(lock);
    return frame_length;
}

int FileReaderMPC::position()
{
    ScopedLock guard(lock);
    return frame_position;
}

// Subtracted from position(), this gives the frame the next pull starts with.
int FileReaderMPC::pending_frames()
{
    ScopedLock guard(lock);
    return pending.frames();
}

void FileReaderMPC::seek(int units)
{
    ScopedLock guard(lock);
    if (info.channels == 0)
        return;
    // A target past the end lands on the length, where at_end() holds.
    frame_position = std::clamp(units, 0, frame_length);
    // Samples decoded before the seek would be heard at the new position.
    pending = {};
    mpc_demux_seek_sample(demux, static_cast<mpc_uint64_t>(frame_position));
}

bool FileReaderMPC::skip_seconds(double seconds)
{
    return skip_units(seconds_to_units(seconds));
}

bool FileReaderMPC::skip_units(int units)
{
    ScopedLock guard(lock);
    if (info.channels == 0)
        return false;
    // One decoded frame at most comes per round, so a long skip takes many; zero or negative units
    // succeed without pulling.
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
