#pragma once
#include <cstdint>

// The format and position face of every audio file reader. Units are the reader's own measure:
// bytes of the data chunk (PCM WAV), coded blocks (ADPCM and GSM WAV), bytes of the file (MP3),
// sample frames (Ogg Vorbis, Musepack). Callers outside the readers use seconds.
class FileReader {
public:
    virtual ~FileReader() = default;

    virtual bool is_open() = 0;
    virtual bool at_end() = 0;
    virtual int channels() = 0;
    // Of the PCM that the track finally delivers.
    virtual int bits_per_sample() = 0;
    virtual int sample_rate() = 0;
    virtual int bitrate() = 0;
    virtual int seconds_to_units(double seconds) = 0;
    virtual double units_to_seconds(int units) = 0;
    virtual double length_seconds() { return units_to_seconds(length()); }
    virtual double position_seconds() { return units_to_seconds(position()); }
    virtual void seek_seconds(double seconds) { seek(seconds_to_units(seconds)); }
    virtual int length() = 0;
    virtual int position() = 0;
    // Positions outside the file are brought to its ends.
    virtual void seek(int units) = 0;
    // Frames decoded past position() that have not been handed out yet.
    virtual int pending_frames() { return 0; }
    // The push mode: reads forward and hands the blocks downstream instead of returning them.
    virtual bool skip_seconds(double seconds) = 0;
    virtual bool skip_units(int units) = 0;
};

// int(x) of the readers: toward zero, and within int for any double, NaN included, so that a
// hostile bookmark or rate never makes the conversion undefined.
int truncate_to_int(double value);
// int64 to int, saturated.
int clamp_to_int(int64_t value);
