/*
 * Carries the two GSM values that the base header lacks: samples per block and the fact count.
 */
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
