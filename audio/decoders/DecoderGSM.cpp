#include "audio/decoders/DecoderGSM.h"

#include "base/LittleEndian.h"

#include <algorithm>

#if __has_include(<gsm.h>)
#include <gsm.h>
#else
#include <gsm/gsm.h>
#endif

DecoderGSM::DecoderGSM()
    : state(gsm_create())
{
    // A WAV block holds two frames, 33 bytes then 32; the library keeps which half comes next.
    int wav49 = 1;
    if (state)
        gsm_option(state, GSM_OPT_WAV49, &wav49);
}

DecoderGSM::~DecoderGSM()
{
    if (state)
        gsm_destroy(state);
}

PCMBlock DecoderGSM::decode(const ByteBuffer& in)
{
    const int blocks = in.length() / block_bytes;
    ByteBuffer out(blocks * block_samples * 2);
    // Every sample is written below; only a decoder that could not be made leaves silence.
    if (!state)
        out.fill(0);
    uint8_t* bytes = out.writable_data();
    // The library wants writable frame bytes; each block is copied out of the shared input first.
    gsm_byte frame[block_bytes];
    gsm_signal samples[block_samples];
    for (int k = 0; state && k < blocks; ++k) {
        const uint8_t* block = in.data() + k * block_bytes;
        std::copy(block, block + block_bytes, frame);
        gsm_decode(state, frame, samples);
        gsm_decode(state, frame + 33, samples + 160);
        for (int i = 0; i < block_samples; ++i)
            write_s16le(bytes + (k * block_samples + i) * 2, samples[i]);
    }
    return PCMBlock { out, 1, 16, 8000 };
}
