#include "audio/Equalizer.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

constexpr int32_t full_scale = 0x8000000;
constexpr int32_t limit_threshold = 0x6000000;

int32_t saturate32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool sign_changes(int32_t before, int32_t after)
{
    return (before <= 0 && after > 0) || (before >= 0 && after < 0);
}

// Samples enter at the internal full scale of 2^27.
void scale_in(const uint8_t* source, int count, int bits, int32_t* out)
{
    if (bits == 8) {
        for (int i = 0; i < count; ++i)
            out[i] = (source[i] - 128) * (1 << 20);
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = read_s16le(source + 2 * i) * (1 << 12);
    }
}

// The output width cannot hold what an unlimited segment may still exceed: it is clamped here.
void scale_out(const int32_t* samples, int count, int bits, uint8_t* out)
{
    if (bits == 8) {
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(std::clamp((samples[i] >> 20) + 128, 0, 255));
    } else {
        for (int i = 0; i < count; ++i)
            write_s16le(out + 2 * i, std::clamp(samples[i] >> 12, -32768, 32767));
    }
}

}

void Equalizer::set_frequency(double hz)
{
    ScopedLock guard(lock());
    frequency = hz;
    designed = false;
}

void Equalizer::set_width(double value)
{
    ScopedLock guard(lock());
    width = value;
    designed = false;
}

void Equalizer::set_amplitude(double db)
{
    ScopedLock guard(lock());
    gain = db;
    designed = false;
}

void Equalizer::reset()
{
    ScopedLock guard(lock());
    designed = false;
    b0 = 1;
    a1 = a2 = b1 = b2 = 0;
    for (History& h : history)
        h = {};
    work.clear();
    work_channels = 0;
    work_rate = 0;
    work_bits = 0;
    limiter_mark[0] = limiter_mark[1] = 0;
    tail_due = false;
    delayed = 0;
}

int Equalizer::delay_frames()
{
    ScopedLock guard(lock());
    return delayed;
}

double Equalizer::usable_gain() const
{
    // A gain that is not a number counts as no gain.
    if (std::isnan(gain))
        return 0;
    return std::clamp(gain, -max_gain, max_gain);
}

void Equalizer::design()
{
    const double rate = sample_rate;
    // Also true for a frequency that is not a number: the band stays off.
    if (!(frequency < rate / 2.01))
        return;
    const double hz = std::max(frequency, min_frequency);
    const double band = std::isnan(width) ? 1.0 : std::clamp(width, min_width, max_width);
    const double w0 = 2 * std::numbers::pi * hz / rate;
    const double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2 * band);
    const double amp = std::pow(10.0, usable_gain() * 0.025);
    const double a0 = 1 + alpha / amp;
    const double q28 = 268435456.0;
    b0 = static_cast<int64_t>((1 + alpha * amp) / a0 * q28);
    b1 = a1 = static_cast<int64_t>(-2 * std::cos(w0) / a0 * q28);
    b2 = static_cast<int64_t>((1 - alpha * amp) / a0 * q28);
    a2 = static_cast<int64_t>((1 - alpha / amp) / a0 * q28);
    for (History& h : history)
        h = {};
    designed = true;
}

PCMBlock Equalizer::process(const PCMBlock& in)
{
    delayed = 0;
    // The end of the track would cut off the sound still in the line. At gain 0 the line is
    // frozen: it holds older sound, which the end does not bring out.
    if (in.empty() && tail_due && usable_gain() != 0)
        return play_out_tail();
    const int channels = in.channels;
    const int bits = in.bits_per_sample;
    const int rate = in.sample_rate;
    if (usable_gain() == 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate <= 0
        || in.empty())
        return in;
    if (rate != sample_rate) {
        designed = false;
        sample_rate = rate;
    }
    if (!designed) {
        design();
        if (!designed)
            return in;
    }

    const int frames = in.frames();
    const int n = channels * frames;
    const int lookahead = rate / 10;
    make_room(channels, rate, frames + lookahead);
    delayed = lookahead;

    int32_t* fresh = work.data() + static_cast<size_t>(channels) * lookahead;
    scale_in(in.data.data(), n, bits, fresh);
    filter(fresh, n, channels);
    for (int c = 0; c < channels; ++c)
        limit(c, channels, frames + lookahead, false);

    ByteBuffer out(in.data.length());
    uint8_t* bytes = out.writable_data();
    scale_out(work.data(), n, bits, bytes);
    // A part frame at the end of the input has no samples to give: it leaves as silence.
    const int written = n * (bits / 8);
    std::memset(bytes + written, 0, in.data.length() - written);

    std::copy(work.begin() + n, work.begin() + n + channels * lookahead, work.begin());
    for (int c = 0; c < channels; ++c)
        limiter_mark[c] = std::max(0, limiter_mark[c] - frames);
    work_bits = bits;
    tail_due = true;
    return PCMBlock { out, channels, bits, rate };
}

PCMBlock Equalizer::play_out_tail()
{
    const int channels = work_channels;
    const int lookahead = work_rate / 10;
    const int n = channels * lookahead;
    for (int c = 0; c < channels; ++c)
        limit(c, channels, lookahead, true);
    ByteBuffer out(n * (work_bits / 8));
    scale_out(work.data(), n, work_bits, out.writable_data());
    // Given out: a block that follows starts after silence, as after a reset.
    std::fill(work.begin(), work.begin() + n, 0);
    limiter_mark[0] = limiter_mark[1] = 0;
    tail_due = false;
    return PCMBlock { out, channels, work_bits, work_rate };
}

void Equalizer::make_room(int channels, int rate, int frames)
{
    const size_t needed = static_cast<size_t>(channels) * frames;
    const bool same_line = work_channels == channels && work_rate == rate;
    if (same_line && work.size() >= needed)
        return;
    // Twice the room needed, so that later blocks of the same size fit.
    std::vector<int32_t> grown(needed * 2, 0);
    if (same_line)
        std::copy(work.begin(), work.end(), grown.begin());
    else
        limiter_mark[0] = limiter_mark[1] = 0;
    work.swap(grown);
    work_channels = channels;
    work_rate = rate;
}

void Equalizer::filter(int32_t* samples, int count, int channels)
{
    for (int i = 0; i < count; ++i) {
        History& h = history[i % channels];
        const int32_t x = samples[i];
        // A boost near full scale can exceed 32 bits before the limiter sees it: saturate.
        const int32_t y = saturate32((b0 * x + b1 * h.x1 + b2 * h.x2 - a1 * h.y1 - a2 * h.y2) >> 28);
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        samples[i] = y;
    }
}

void Equalizer::limit(int channel, int channels, int end_frame, bool last)
{
    auto at = [&](int frame) -> int32_t& { return work[static_cast<size_t>(frame) * channels + channel]; };
    int start = limiter_mark[channel];
    while (start < end_frame) {
        int64_t peak = std::llabs(at(start));
        int frame = start + 1;
        while (frame < end_frame && !sign_changes(at(frame - 1), at(frame))) {
            peak = std::max<int64_t>(peak, std::llabs(at(frame)));
            ++frame;
        }
        // The segment goes on into the next block; it is looked at again then.
        if (frame == end_frame && at(end_frame - 1) != 0 && !last)
            break;
        if (peak > limit_threshold) {
            int64_t target = peak <= full_scale ? (peak + limit_threshold) / 2 : peak + 0x5000000;
            target = std::min<int64_t>(target, full_scale);
            for (int k = start; k < frame; ++k)
                at(k) = static_cast<int32_t>(std::clamp<int64_t>(at(k) * target / peak, -full_scale, full_scale - 1));
        }
        start = frame;
    }
    limiter_mark[channel] = start;
}
