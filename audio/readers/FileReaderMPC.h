#pragma once
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"
#include "audio/readers/FileReader.h"
#include "base/CriticalSection.h"
#include "base/File.h"

#include <mpc/mpcdec.h>

#include <algorithm>
#include <cmath>
#include <string>

// Musepack (stream versions 7 and 8) decoded into 16-bit PCM; units are sample frames. The
// position counts decoded frames, those still pending included; a seek drops what is pending.
class FileReaderMPC : public DataSource<PCMBlock>, public FileReader {
public:
    explicit FileReaderMPC(const std::wstring& path);
    ~FileReaderMPC() override;

    void pull(PCMBlock& out, int units) override;

    bool is_open() override;
    bool at_end() override;
    int channels() override;
    int bits_per_sample() override { return 16; }
    int sample_rate() override;
    int bitrate() override;
    int seconds_to_units(double seconds) override;
    double units_to_seconds(int units) override;
    int length() override;
    int position() override;
    void seek(int units) override;
    int pending_frames() override;
    bool skip_seconds(double seconds) override;
    bool skip_units(int units) override;

    static mpc_bool_t can_seek(mpc_reader*) { return MPC_TRUE; }

private:
    // Decodes the next frame that has samples into pending; false at the end or on an error.
    bool decode_frame();

    File file;
    mpc_demux* demux {};
    mpc_reader reader {};
    mpc_streaminfo info {};
    int frame_position {};
    int frame_length {};
    CriticalSection lock;
    PCMBlock pending;
};

// The library's float sample (1.0 full scale) as 16-bit PCM: floor(v * 32768), clamped. NaN from a
// damaged stream becomes silence rather than an undefined conversion.
inline int16_t mpc_sample_to_pcm(float value)
{
    const float scaled = std::floor(value * 32768.0f);
    if (!(scaled == scaled))
        return 0;
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}
