/*
 * Delivers the data of a GSM WAV file as undecoded blocks: each pull is one read_blocks call, and
 * skip_units pulls and forwards until the count is used up.
 */
#include "audio/readers/FileReaderGSM.h"

#include "audio/readers/WaveFormatGSM.h"

#include <algorithm>

FileReaderGSM::FileReaderGSM(const std::wstring& path)
    : FileReaderCodedWAV(path, std::make_unique<WaveFormatGSM>())
{
    // The cast holds because the constructor above made this record itself.
    const auto& record = static_cast<const WaveFormatGSM&>(wave_format());
    samples_per_block = record.samples_per_block;
    fact_samples = record.fact_samples;
}

void FileReaderGSM::pull(ByteBuffer& out, int units)
{
    out = read_blocks(units);
}

bool FileReaderGSM::skip_units(int units)
{
    ScopedLock guard(lock);
    if (!opened)
        return false;
    while (units > 0) {
        ByteBuffer block;
        pull(block, std::min(units, 10));
        if (block.length() == 0)
            return false;
        forward(block);
        units -= block.length() / format->block_align;
    }
    return true;
}
