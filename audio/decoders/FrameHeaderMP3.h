#pragma once
#include <cstdint>

// One MPEG audio frame header, parsed.
struct FrameHeaderMP3 {
    int version {};   // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    int layer {};
    int channels {};
    int sample_rate {};
    int bitrate {};   // kbit/s
    int frame_length {};
    int samples_per_frame {};

    // Later frames of a stream must agree with its first in all but the bitrate and padding.
    bool matches(const FrameHeaderMP3& other) const
    {
        return version == other.version && layer == other.layer && sample_rate == other.sample_rate
            && samples_per_frame == other.samples_per_frame && channels == other.channels;
    }
};

// The four header bytes read big-endian.
bool is_frame_header(uint32_t word);
bool parse_frame_header(const uint8_t* bytes, FrameHeaderMP3& out);
