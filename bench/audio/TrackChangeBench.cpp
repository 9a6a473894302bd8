// meloran-track-change-bench [CHANGES]
//
// The GUI thread's longest wait at a track change. Plays a tone in real time through PlayerPCM on
// the host's sound output (CEHOST_AUDIO, the machine's card by default; on a machine without one,
// SDL_AUDIODRIVER=dummy stands in with the same close), changes the track every second as the player
// does (stop, relink, play; then a stop with the next play later), and looks at the output as the
// main form's timer does (is_finished, get_queued_samples, get_level, set_volume) every 5 ms after
// each call, since the timer may fire at any moment. Prints the longest and the median call, and the
// longest look.
#include "audio/PCMBlock.h"
#include "audio/output/PlayerPCM.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// An endless stereo 16-bit tone at 44.1 kHz.
class Tone : public DataSource<PCMBlock> {
public:
    explicit Tone(double hz)
        : hz(hz)
    {
    }

    void pull(PCMBlock& out, int units) override
    {
        const int frames = std::clamp(units, 0, 16384);
        ByteBuffer buffer(frames * 4);
        uint8_t* bytes = buffer.writable_data();
        for (int i = 0; i < frames; ++i, ++position) {
            const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * static_cast<double>(position) / 44100));
            for (int c = 0; c < 2; ++c) {
                bytes[4 * i + 2 * c] = static_cast<uint8_t>(v & 0xFF);
                bytes[4 * i + 2 * c + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
            }
        }
        out = PCMBlock { buffer, 2, 16, 44100 };
    }

private:
    double hz;
    int64_t position {};
};

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}

int main(int argc, char** argv)
{
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    Tone tones[2] { Tone(440), Tone(660) };
    PlayerPCM player;
    connect_nodes(static_cast<DataSource<PCMBlock>*>(&tones[0]), static_cast<DataSink<PCMBlock>*>(&player));
    if (!player.play()) {
        std::fputs("the output does not play: no sound device?\n", stderr);
        return 1;
    }
    auto look = [&] {
        const auto start = Clock::now();
        player.is_finished();
        player.get_queued_samples();
        player.get_level(0);
        player.set_volume(0.8);
        return ms_since(start);
    };
    // The form's timer may fire at any moment: looked at every 5 ms, each look waits as long as a
    // look at that moment would.
    auto longest_look = [&](int ms) {
        double longest = 0;
        for (auto start = Clock::now(); ms_since(start) < ms;) {
            longest = std::max(longest, look());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return longest;
    };
    int current = 0;
    int failed = 0;
    auto play_next = [&] {
        connect_nodes<PCMBlock>(&tones[current], nullptr);
        current = 1 - current;
        connect_nodes(static_cast<DataSource<PCMBlock>*>(&tones[current]), static_cast<DataSink<PCMBlock>*>(&player));
        failed += player.play() ? 0 : 1;
    };
    // A track change (stop, relink and play at once), and a stop with the next play 300 ms later.
    for (const bool at_once : { true, false }) {
        std::vector<double> waits;
        double longest = 0;
        for (int change = 0; change < changes; ++change) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            auto start = Clock::now();
            player.stop();
            if (!at_once) {
                waits.push_back(ms_since(start));
                longest = std::max(longest, longest_look(300));
                start = Clock::now();
            }
            play_next();
            waits.push_back(ms_since(start));
            longest = std::max(longest, longest_look(500));
        }
        std::sort(waits.begin(), waits.end());
        std::printf("%s, %d times: longest call %.2f ms, median %.2f ms; longest look after it %.2f ms\n",
                    at_once ? "track change (stop, relink, play)" : "stop, then relink and play 300 ms later", changes,
                    waits.back(), waits[waits.size() / 2], longest);
    }
    player.stop();
    if (failed) {
        std::fprintf(stderr, "%d plays did not sound\n", failed);
        return 1;
    }
    return 0;
}
