#pragma once
#include "audio/readers/WaveFormat.h"

class WaveFormatGSM : public WaveFormat {
public:
    bool read_extension(ByteReader& reader) override;
    bool write_extension(ByteWriter& writer) override;

    uint16_t samples_per_block { 1 };
    uint32_t fact_samples {};

protected:
    bool read_fact(ByteReader& reader) override;
};

// Reads the first 4 bytes of the "fact" chunk found from the current position and steps over the rest.
bool read_fact_chunk(ByteReader& reader, uint32_t& samples);
