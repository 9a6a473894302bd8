#pragma once
#include "audio/readers/FileReaderWAV.h"
#include "base/ByteBuffer.h"

// The part the ADPCM and GSM readers share: units are coded blocks, counted from the data start.
class FileReaderCodedWAV : public FileReaderWAV {
public:
    // The derived reader takes samples per block and the fact count from its accepted record.
    FileReaderCodedWAV(const std::wstring& path, std::unique_ptr<WaveFormat> format);

    // The width the decoder stages deliver.
    int bits_per_sample() override { return 16; }
    int seconds_to_units(double seconds) override;
    double units_to_seconds(int units) override;
    int length() override;
    int position() override;
    void seek(int units) override;
    bool skip_seconds(double seconds) override;

protected:
    // Reads up to `units` whole blocks at the position and advances it.
    ByteBuffer read_blocks(int units);

    int block_position { 0 };
    int samples_per_block {};
    uint32_t fact_samples {};
};
