#pragma once
// libmad alone over an MP3 file held in memory: the plain decode the benchmarks set the player's
// pipeline against.
#include <mad.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// Decodes `file` to its end or to `max_frames`, handing each frame's synthesis to `take`. With a
// step, sleeps that long after each step's worth of sound, as a player in real time decodes.
// Returns the frames decoded.
template<typename Take>
int64_t decode_mp3_plainly(const std::vector<unsigned char>& file, int step_ms, int64_t max_frames, Take&& take)
{
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, file.data(), file.size());
    int64_t frames = 0;
    int64_t next_step = 0;
    while (frames < max_frames) {
        if (mad_frame_decode(&frame, &stream) == -1) {
            if (MAD_RECOVERABLE(stream.error))
                continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        take(synth.pcm);
        frames += synth.pcm.length;
        if (step_ms > 0 && frames >= next_step) {
            next_step += int64_t { synth.pcm.samplerate } * step_ms / 1000;
            std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
        }
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return frames;
}
