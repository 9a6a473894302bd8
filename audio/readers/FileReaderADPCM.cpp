/*
 * Supplies coded ADPCM blocks together with the format fields that describe them. pull returns
 * what read_blocks delivers, while skip_units calls pull repeatedly and forwards each result
 * downstream.
 */
#include "audio/readers/FileReaderADPCM.h"

#include "audio/readers/WaveFormatADPCM.h"

#include <algorithm>

FileReaderADPCM::FileReaderADPCM(const std::wstring& path)
    : FileReaderCodedWAV(path, std::make_unique<WaveFormatADPCM>())
{
    const auto& record = static_cast<const WaveFormatADPCM&>(wave_format());
    samples_per_block = record.samples_per_block;
    fact_samples = record.fact_samples;
}

void FileReaderADPCM::pull(ADPCMBlock& out, int units)
{
    ScopedLock guard(lock);
    out = ADPCMBlock { read_blocks(units), format->channels, format->bits_per_sample, format->sample_rate,
                       format->block_align };
}

bool FileReaderADPCM::skip_units(int units)
{
    ScopedLock guard(lock);
    if (!opened)
        return false;
    while (units > 0) {
        ADPCMBlock block;
        // Goes in steps of at most five blocks: 12 units become 5, 5 and 2.
        pull(block, std::min(units, 5));
        // At the end of the data the result is false, though earlier blocks have already been
        // forwarded.
        if (block.data.length() == 0)
            return false;
        forward(block);
        units -= block.data.length() / format->block_align;
    }
    return true;
}
