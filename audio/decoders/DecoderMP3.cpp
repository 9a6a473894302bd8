/*
 * Decodes one MP3 frame per input block into 16-bit PCM through libmad. decode() checks the header
 * and sizes the output from it, then decode_mp3_frame does the decoding and synthesis. The libmad
 * state lives across calls because a frame can draw on data from earlier ones, so a seek replaces
 * it.
 */
#include "audio/decoders/DecoderMP3.h"

#include "audio/decoders/FrameHeaderMP3.h"
#include "audio/decoders/PackPCM.h"

#include <mad.h>

#include <new>

struct MP3DecoderState {
    mad_stream stream {};
    mad_frame frame {};
    mad_synth synth {};
};

MP3DecoderState* create_mp3_decoder()
{
    auto* state = new (std::nothrow) MP3DecoderState {};
    if (!state)
        return nullptr;
    mad_stream_init(&state->stream);
    mad_frame_init(&state->frame);
    mad_synth_init(&state->synth);
    return state;
}

void destroy_mp3_decoder(MP3DecoderState* state)
{
    if (!state)
        return;
    mad_synth_finish(&state->synth);
    mad_frame_finish(&state->frame);
    mad_stream_finish(&state->stream);
    delete state;
}

// Returns 0 on success, 1 when the input ends too early, 2 when `output` is too small, -1 for an
// error libmad can recover from and -2 for others. Both counts stay 0 unless it succeeds.
int decode_mp3_frame(MP3DecoderState* state, const uint8_t* input, int input_length, uint8_t* output,
                     int capacity, int& consumed, int& produced, int bits, bool half_rate)
{
    consumed = 0;
    produced = 0;
    mad_stream_buffer(&state->stream, input, static_cast<unsigned long>(input_length));
    if (mad_frame_decode(&state->frame, &state->stream) == -1) {
        if (state->stream.error == MAD_ERROR_BUFLEN)
            return 1;
        return MAD_RECOVERABLE(state->stream.error) ? -1 : -2;
    }
    // Set between decoding and synthesis, since mad_frame_decode overwrites the frame's options
    // with the stream's.
    if (half_rate)
        state->frame.options |= MAD_OPTION_HALFSAMPLERATE;
    else
        state->frame.options &= ~MAD_OPTION_HALFSAMPLERATE;
    mad_synth_frame(&state->synth, &state->frame);
    const int n = state->synth.pcm.length;
    const int c = state->synth.pcm.channels;
    if (capacity < n * c * bits / 8)
        return 2;
    pack_pcm(output, n, state->synth.pcm.samples[0], c == 2 ? state->synth.pcm.samples[1] : nullptr, bits);
    produced += n * c * bits / 8;
    // libmad reads the input in place, so next_frame points into it and the difference is a byte
    // count.
    consumed = static_cast<int>(state->stream.next_frame - input);
    return 0;
}

DecoderMP3::DecoderMP3()
    : state(create_mp3_decoder())
{
}

DecoderMP3::~DecoderMP3()
{
    destroy_mp3_decoder(state);
}

void DecoderMP3::reset()
{
    // Held across both steps so that no pull decodes between them; Decoder::reset takes it again,
    // so it must allow re-entry by the same thread.
    ScopedLock guard(lock());
    Decoder::reset();
    destroy_mp3_decoder(state);
    state = create_mp3_decoder();
}

PCMBlock DecoderMP3::decode(const MP3Block& in)
{
    FrameHeaderMP3 header;
    // An empty result makes Decoder::pull go on to the next block, so a bad frame is skipped.
    if (!state || in.data.length() < 4 || !parse_frame_header(in.data.data(), header))
        return {};
    switch (header.sample_rate) {
    case 8000: case 11025: case 16000: case 22050: case 24000: case 32000: case 44100: case 48000:
        break;
    default:
        return {};
    }
    // Two bytes per sample: 1152 samples in stereo need 4608 bytes.
    const int capacity = header.samples_per_frame * header.channels * 2;
    ByteBuffer out(capacity);
    int consumed = 0;
    int produced = 0;
    if (decode_mp3_frame(state, in.data.data(), in.data.length(), out.writable_data(), capacity, consumed, produced,
                         16, false)
        != 0)
        return {};
    // libmad may synthesise fewer channels than the header names (never more than it holds room for).
    return PCMBlock { ByteBuffer(out, 0, produced), header.channels, 16, header.sample_rate };
}
