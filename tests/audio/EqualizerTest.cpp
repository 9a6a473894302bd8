#include "AudioTestSupport.h"

#include "audio/Equalizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace {

std::vector<int16_t> sine(int frames, double hz, int rate, double amplitude, int channels = 1)
{
    std::vector<int16_t> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * f / rate))));
    return samples;
}

std::vector<int16_t> samples_of(const PCMBlock& block)
{
    PCMData data;
    data.bytes.assign(block.data.data(), block.data.data() + block.data.length());
    return data.samples16();
}

// Pulls `blocks` through the equalizer, each `frames` long, from the given samples (then silence).
std::vector<int16_t> run(Equalizer& eq, const std::vector<int16_t>& input, int frames, int rate, int channels = 1)
{
    ScriptedSource source;
    for (size_t at = 0; at < input.size(); at += static_cast<size_t>(frames) * channels) {
        auto end = input.begin() + static_cast<long>(std::min(input.size(), at + static_cast<size_t>(frames) * channels));
        source.blocks.push_back(make_block(std::vector<int16_t>(input.begin() + static_cast<long>(at), end), channels, rate));
    }
    connect_nodes<PCMBlock>(&source, &eq);
    std::vector<int16_t> out;
    for (;;) {
        PCMBlock block;
        eq.pull(block, frames);
        if (block.empty())
            break;
        std::vector<int16_t> s = samples_of(block);
        out.insert(out.end(), s.begin(), s.end());
    }
    connect_nodes<PCMBlock>(&source, nullptr);
    return out;
}

int peak(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
}

TEST(EqualizerTest, GainZeroAndBandOffPassTheVeryBlock)
{
    struct Case {
        double frequency, gain;
        int rate;
    } cases[] = { { 1000, 0, 44100 }, { 10000, 6, 11025 }, { 30000, 6, 44100 } };
    for (const Case& c : cases) {
        Equalizer eq;
        eq.set_frequency(c.frequency);
        eq.set_amplitude(c.gain);
        ScriptedSource source;
        PCMBlock in = make_block(sine(1000, 440, c.rate, 0.5), 1, c.rate);
        source.blocks.push_back(in);
        connect_nodes<PCMBlock>(&source, &eq);
        PCMBlock out;
        eq.pull(out, 1000);
        EXPECT_EQ(out.data.data(), in.data.data()) << c.frequency << " Hz at " << c.rate;
    }
}

TEST(EqualizerTest, DelaysByOneHundredMillisecondsFromSilenceAfterReset)
{
    Equalizer eq;
    eq.set_frequency(10000);
    eq.set_amplitude(6);
    eq.reset();
    std::vector<int16_t> input = sine(22050, 440, 22050, 0.3);
    std::vector<int16_t> out = run(eq, input, 1000, 22050);
    // The end of the data brings out what the line still holds: nothing of the input is lost.
    ASSERT_EQ(out.size(), input.size() + 2205);
    EXPECT_EQ(peak(out, 0, 2205), 0);
    // 10 kHz boosted, 440 Hz barely touched: the delayed input shows through, to its last sample.
    EXPECT_LE(max_difference(out, 2205 + 500, input, 500, input.size() - 500), 400);
    EXPECT_GT(peak(out, input.size(), out.size()), 9000);
}

TEST(EqualizerTest, TheEndOfTheDataBringsOutTheLineOnceAndOnlyWhileTheGainIsOn)
{
    enum class Then { nothing, gain_zero, reset };
    struct Case {
        Then then;
        bool tail;
    } cases[] = { { Then::nothing, true }, { Then::gain_zero, false }, { Then::reset, false } };
    for (const Case& c : cases) {
        Equalizer eq;
        eq.set_frequency(1000);
        eq.set_amplitude(6);
        ScriptedSource source;
        source.blocks.push_back(make_block(sine(4410, 440, 22050, 0.3, 2), 2, 22050));
        connect_nodes<PCMBlock>(&source, &eq);
        PCMBlock block, end, after;
        eq.pull(block, 4410);
        if (c.then == Then::gain_zero)
            eq.set_amplitude(0);
        if (c.then == Then::reset)
            eq.reset();
        eq.pull(end, 4410);
        eq.pull(after, 4410);
        EXPECT_TRUE(after.empty());
        if (!c.tail) {
            EXPECT_TRUE(end.empty());
            continue;
        }
        // 100 ms in the last block's format, the tone still sounding.
        EXPECT_EQ(end.frames(), 2205);
        EXPECT_EQ(end.channels, 2);
        EXPECT_EQ(end.bits_per_sample, 16);
        EXPECT_EQ(end.sample_rate, 22050);
        EXPECT_GT(peak(samples_of(end), 0, 4410), 8000);
    }
}

// What the player subtracts from the reader's position to know the time heard.
TEST(EqualizerTest, TheDelayHeldBackIsTheLineWhileBlocksGoThroughIt)
{
    Equalizer eq;
    eq.set_frequency(1000);
    eq.set_amplitude(6);
    ScriptedSource source;
    for (int i = 0; i < 3; ++i)
        source.blocks.push_back(make_block(sine(4410, 440, 22050, 0.3), 1, 22050));
    connect_nodes<PCMBlock>(&source, &eq);
    EXPECT_EQ(eq.delay_frames(), 0);
    PCMBlock block;
    eq.pull(block, 4410);
    EXPECT_EQ(eq.delay_frames(), 2205);
    eq.set_amplitude(0);
    eq.pull(block, 4410);
    EXPECT_EQ(eq.delay_frames(), 0) << "a block that passes undelayed";
    eq.set_amplitude(6);
    eq.pull(block, 4410);
    EXPECT_EQ(eq.delay_frames(), 2205);
    eq.pull(block, 4410);
    EXPECT_EQ(block.frames(), 2205) << "the line brought out at the end";
    EXPECT_EQ(eq.delay_frames(), 0);
    eq.reset();
    EXPECT_EQ(eq.delay_frames(), 0);
}

TEST(EqualizerTest, TheLineBroughtOutAtTheEndIsLimitedAsIfItsSegmentEndedThere)
{
    // A level of 0.9 that never crosses zero: no segment ends inside the blocks, so the blocks leave
    // unlimited; the end closes the segment, which is then limited to (0.9 + 0.75) / 2.
    Equalizer eq;
    eq.set_frequency(1000);
    eq.set_amplitude(0.0001);
    std::vector<int16_t> input(44100, static_cast<int16_t>(0.9 * 32768));
    std::vector<int16_t> out = run(eq, input, 4096, 44100);
    ASSERT_EQ(out.size(), input.size() + 4410);
    EXPECT_NEAR(out[30000], 0.9 * 32768, 8);
    EXPECT_NEAR(peak(out, input.size(), out.size()), 0.825 * 32768, 8);
    EXPECT_LT(peak(out, input.size(), out.size()), 32767);
}

// The amplitude of the steady sine at `hz` in a run of samples, by projection onto sine and cosine.
double amplitude_at(const std::vector<int16_t>& s, size_t from, size_t count, double hz, int rate)
{
    double a = 0, b = 0;
    for (size_t i = 0; i < count; ++i) {
        const double w = 2 * M_PI * hz * static_cast<double>(i) / rate;
        a += s[from + i] * std::sin(w);
        b += s[from + i] * std::cos(w);
    }
    return 2 * std::hypot(a, b) / static_cast<double>(count);
}

// The response of the peaking band as designed: alpha without the w0 / sin w0 factor, A = 10^(g/40).
double band_response(double hz, double centre, double octaves, double gain, int rate)
{
    const double w0 = 2 * M_PI * centre / rate;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * octaves);
    const double a = std::pow(10.0, gain / 40);
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * hz / rate);
    const std::complex<double> numerator = (1 + alpha * a) - 2 * std::cos(w0) * z1 + (1 - alpha * a) * z1 * z1;
    const std::complex<double> denominator = (1 + alpha / a) - 2 * std::cos(w0) * z1 + (1 - alpha / a) * z1 * z1;
    return std::abs(numerator / denominator);
}

TEST(EqualizerTest, TheBandHasTheDesignedResponse)
{
    // A centre high in the band, where the usual bandwidth rule would make the band three times
    // as wide; levels stay below the limiter's threshold.
    struct Case {
        double hz, gain;
    } cases[] = { { 8000, 6 }, { 5000, 6 }, { 10000, 6 }, { 1000, 6 }, { 8000, -6 }, { 6000, -6 } };
    const int rate = 22050;
    for (const Case& c : cases) {
        Equalizer eq;
        eq.set_frequency(8000);
        eq.set_width(1.0);
        eq.set_amplitude(c.gain);
        std::vector<int16_t> input = sine(rate, c.hz, rate, 0.25);
        std::vector<int16_t> out = run(eq, input, 1024, rate);
        // Past the 100 ms delay and the filter's settling; whole seconds of the test tone.
        const size_t from = 2205 + 2205;
        const double measured = amplitude_at(out, from, 11025, c.hz, rate) / amplitude_at(input, 2205, 11025, c.hz, rate);
        EXPECT_NEAR(measured, band_response(c.hz, 8000, 1.0, c.gain, rate), 0.01) << c.hz << " Hz, " << c.gain << " dB";
    }
    EXPECT_NEAR(band_response(8000, 8000, 1.0, 6, rate), std::pow(10.0, 6.0 / 20), 1e-9);
}

TEST(EqualizerTest, AtGainZeroTheDelayLineWaitsAndIsHeardFirstWhenTheGainReturns)
{
    Equalizer eq;
    eq.set_frequency(1000);
    eq.set_amplitude(6);
    ScriptedSource source;
    const PCMBlock tone = make_block(sine(4410, 440, 22050, 0.3), 1, 22050);
    const PCMBlock passed = make_block(sine(4410, 440, 22050, 0.3), 1, 22050);
    source.blocks.push_back(tone);
    source.blocks.push_back(passed);
    source.blocks.push_back(make_block(std::vector<int16_t>(4410, 0), 1, 22050));
    connect_nodes<PCMBlock>(&source, &eq);
    PCMBlock first, second, third;
    eq.pull(first, 4410);
    eq.set_amplitude(0);
    eq.pull(second, 4410);
    eq.set_amplitude(6);
    eq.pull(third, 4410);
    EXPECT_EQ(second.data.data(), passed.data.data());
    // The tone's last 100 ms were still in the line; the silence that came in after it follows.
    std::vector<int16_t> out = samples_of(third);
    EXPECT_GT(peak(out, 0, 2205), 8000);
    EXPECT_LT(peak(out, 2205 + 441, 4410), 100);
}

TEST(EqualizerTest, SoftLimiterBringsPeaksIntoRangeByTheSegmentRule)
{
    struct Case {
        double amplitude;
        double gain;
        int expected_peak;
        int tolerance;
    } cases[] = {
        { 0.7, 0.0001, 22937, 3 },                 // below 0.75: untouched
        { 0.8, 0.0001, int(0.775 * 32768), 4 },    // (p + 0.75) / 2
        { 0.6, 6.0206, 32767, 1 },                 // 1.2 after the boost: scaled to full scale
    };
    for (const Case& c : cases) {
        Equalizer eq;
        eq.set_frequency(1000);
        eq.set_amplitude(c.gain);
        std::vector<int16_t> input = sine(44100, 1000, 44100, c.amplitude);
        std::vector<int16_t> out = run(eq, input, 4096, 44100);
        EXPECT_NEAR(peak(out, 22050, 44100), c.expected_peak, c.tolerance) << c.amplitude;
        // Scaled, not clipped: a peak is a point, not a flat top (500 cycles in this half second).
        EXPECT_LE(std::count(out.begin() + 22050, out.begin() + 44100, 32767), 500) << c.amplitude;
    }
}

TEST(EqualizerTest, EightBitStaysEightBitAndARateChangeStartsASilentDelayLine)
{
    Equalizer eq;
    eq.set_frequency(1000);
    eq.set_amplitude(3);
    ScriptedSource source;
    std::vector<uint8_t> bytes(8000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(128 + 60 * std::sin(i * 0.3));
    source.blocks.push_back(make_block8(bytes, 1, 44100));
    source.blocks.push_back(make_block8(bytes, 1, 44100));
    source.blocks.push_back(make_block(sine(4000, 300, 22050, 0.5), 1, 22050));
    connect_nodes<PCMBlock>(&source, &eq);
    PCMBlock first, second, third;
    eq.pull(first, 8000);
    eq.pull(second, 8000);
    eq.pull(third, 4000);
    EXPECT_EQ(first.bits_per_sample, 8);
    EXPECT_EQ(first.data.length(), 8000);
    EXPECT_EQ(first.data.data()[0], 128);
    EXPECT_NE(second.data.data()[100], 128);
    std::vector<int16_t> s = samples_of(third);
    EXPECT_EQ(peak(s, 0, 2205), 0);
    EXPECT_GT(peak(s, 2205, 4000), 8000);
}

TEST(EqualizerTest, UnusableParametersAreClampedSoTheFilterStaysStable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double frequency, width, gain;
    } cases[] = {
        { -5, 0, 1000 }, { 0, -3, 40 }, { 100, nan, 20 }, { 1000, inf, -inf }, { nan, 1, 6 }, { 1000, 1, nan },
        { 5, 1e-9, 24 },
    };
    for (const Case& c : cases) {
        Equalizer eq;
        eq.set_frequency(c.frequency);
        eq.set_width(c.width);
        eq.set_amplitude(c.gain);
        std::vector<int16_t> input = sine(22050, 200, 44100, 0.9);
        input.resize(input.size() + 3 * 44100, 0);
        std::vector<int16_t> out = run(eq, input, 4096, 44100);
        // A stable filter rings down once the input is silent; an unstable one rings on or grows.
        const size_t quiet = 22050 + 4410;
        const int after = peak(out, quiet, quiet + 8820);
        const int last = peak(out, out.size() - 8820, out.size());
        EXPECT_TRUE(last <= 2 || last < after / 2) << c.frequency << " " << c.width << " " << c.gain << ": " << after
                                                   << " then " << last;
    }
}

}
