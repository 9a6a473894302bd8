/*
 * Checks a PCM header's fields without reading any extension bytes.
 */
#pragma once
#include "audio/readers/WaveFormat.h"

class WaveFormatPCM : public WaveFormat {
public:
    bool read_extension(ByteReader& reader) override;
};
