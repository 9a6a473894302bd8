#include "audio/readers/WaveFormatPCM.h"

bool WaveFormatPCM::read_extension(ByteReader&)
{
    // The frame must be what channels and bits make it: every position, seek and frame count
    // divides by it.
    return format_tag == 1 && channels >= 1 && channels <= 8 && bits_per_sample >= 1 && bits_per_sample <= 32
        && block_align == channels * ((bits_per_sample + 7) / 8);
}
