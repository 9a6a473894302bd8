/*
 * Holds the state of a frame reader: a buffer, its place in the file, and the header that later
 * frames must match. file_position, window_length and index together give the position, so code
 * that changes one must keep the others in step.
 */
#pragma once
#include "audio/MP3Block.h"
#include "audio/Pipeline.h"
#include "audio/decoders/FrameHeaderMP3.h"
#include "audio/readers/FileReader.h"
#include "base/CriticalSection.h"
#include "base/File.h"

#include <string>

// MPEG audio through a window of the file, frame by frame. Units are bytes of the file; seconds
// follow the first frame's bitrate.
class FileReaderMP3 : public DataSource<MP3Block>, public FileReader {
public:
    explicit FileReaderMP3(const std::wstring& path);

    // The unit count is not used: one call delivers one frame at most.
    void pull(MP3Block& out, int units) override;

    bool is_open() override;
    bool at_end() override;
    int channels() override { return header.channels; }
    int bits_per_sample() override { return 16; }
    int sample_rate() override { return header.sample_rate; }
    int bitrate() override { return header.bitrate * 1000; }
    int seconds_to_units(double seconds) override;
    double units_to_seconds(int units) override;
    int length() override;
    int position() override;
    void seek(int units) override;
    bool skip_seconds(double seconds) override;
    bool skip_units(int units) override;

    static constexpr int window_size = 10000;
    static constexpr int block_size = 2000;

private:
    bool read_more();
    bool find_frame(FrameHeaderMP3& found);
    bool pull_and_forward();

    File file;
    int size {};
    FrameHeaderMP3 header;
    // File offset just past the window's last byte.
    int file_position {};
    bool open { true };
    CriticalSection lock;
    uint8_t window[window_size] {};
    int window_length {};
    // Next unread byte in the window; it may lie beyond window_length after a frame.
    int index {};
};
