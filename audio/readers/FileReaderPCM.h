#pragma once
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"
#include "audio/readers/FileReaderWAV.h"

// Uncompressed PCM WAV; units are bytes of the data chunk, pulls are in sample frames.
class FileReaderPCM : public DataSource<PCMBlock>, public FileReaderWAV {
public:
    explicit FileReaderPCM(const std::wstring& path);

    void pull(PCMBlock& out, int units) override;

    int bits_per_sample() override;
    int seconds_to_units(double seconds) override;
    double units_to_seconds(int units) override;
    int length() override;
    int position() override;
    void seek(int units) override;
    bool skip_seconds(double seconds) override;
    bool skip_units(int units) override;
};
