/*
 * Holds the block size, coefficient pairs and fact count of a format tag 2 header, filled by the
 * two read overrides and written back by write_extension.
 */
#pragma once
#include "audio/readers/WaveFormat.h"

#include <vector>

class WaveFormatADPCM : public WaveFormat {
public:
    bool read_extension(ByteReader& reader) override;
    bool write_extension(ByteWriter& writer) override;

    struct Coefficients {
        int first {};
        int second {};
    };

    uint16_t samples_per_block { 1 };
    // Read and counted; the decoder stage uses its own table.
    std::vector<Coefficients> coefficients;
    int coefficient_count {};
    uint32_t fact_samples {};

protected:
    bool read_fact(ByteReader& reader) override;
};
