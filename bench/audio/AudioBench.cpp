// meloran-audio-bench FOLDER
//
// For each coding, decodes the same file through our pipeline (track output, then the equalizer at
// gain 0, as the player pulls it) and through a plain loop over the library alone (with the same
// sample conversion), alternating runs and keeping the fastest of each, and prints their ratio.
// Throughput is timed from an opened track and an opened file; the opens (create_track tries the
// readers in turn) are timed apart and printed beside it. Then the equalizer's cost per second of
// sound, and the CPU time of playing in real time through PlayerPCM on the null sink against the
// plain decode of the same file, both at once and paced in the device's 200 ms steps (a loop that
// sleeps between steps costs more on its own), and of PlayerPCM alone on sound decoded beforehand.
// Given the decode tool, its whole process (start, decode of a 60 s file, exit) against the plain
// loop over each library, and its start on a file of a few samples (which is all a PCM file costs it).
// FOLDER holds the files scripts/run-benchmarks makes; it becomes the device root.
#include "audio/Equalizer.h"
#include "audio/decoders/PackPCM.h"
#include "audio/readers/FileReaderMPC.h"
#include "audio/Track.h"
#include "audio/output/PlayerPCM.h"
#include "audio/readers/FileReader.h"
#include "bench/common/PlainMp3.h"

#include <gsm.h>
#include <mad.h>
#include <mpc/mpcdec.h>
#include <tremor/ivorbisfile.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string folder;

double cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Set by each run once its file is open: what comes before is the open, what comes after the decode.
double opened_at;

void opened() { opened_at = cpu_seconds(); }

double wall_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<unsigned char> read_file(const std::string& name)
{
    std::vector<unsigned char> bytes;
    if (std::FILE* file = std::fopen((folder + "/" + name).c_str(), "rb")) {
        unsigned char chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);
    }
    return bytes;
}

// A sink for decoded samples that the optimiser cannot drop.
volatile uint64_t checksum;

void consume(const void* data, size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes; i += 64)
        sum += p[i];
    checksum = checksum + sum;
}

// Frames decoded, through the route the player pulls.
int64_t ours(const std::string& name)
{
    std::wstring path = L"\\" + std::wstring(name.begin(), name.end());
    std::unique_ptr<Track> track = create_track(path);
    if (!track)
        return -1;
    Equalizer eq;
    connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&eq));
    opened();
    int64_t frames = 0;
    for (;;) {
        PCMBlock block;
        eq.pull(block, 16384);
        if (block.empty())
            break;
        consume(block.data.data(), static_cast<size_t>(block.data.length()));
        frames += block.frames();
    }
    connect_nodes<PCMBlock>(track->output(), nullptr);
    return frames;
}

// From where the samples start, as the reader reads them: the file's 44-byte header puts every
// later read off the page boundaries, which costs the copy out of the page cache 1 to 3 %.
int64_t plain_pcm(const std::string& name)
{
    std::FILE* file = std::fopen((folder + "/" + name).c_str(), "rb");
    if (!file || std::fseek(file, 44, SEEK_SET) != 0)
        return -1;
    opened();
    std::vector<unsigned char> chunk(16384 * 4);
    int64_t bytes = 0;
    size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        consume(chunk.data(), got);
        bytes += static_cast<int64_t>(got);
    }
    std::fclose(file);
    return bytes / 4;
}

// With a step, sleeps that long after each step's worth of sound, as a player in real time decodes.
int64_t plain_mp3(const std::string& name, int step_ms = 0)
{
    opened();
    std::vector<unsigned char> file = read_file(name);
    std::vector<int16_t> out(1152 * 2);
    return decode_mp3_plainly(file, step_ms, INT64_MAX, [&](const mad_pcm& pcm) {
        const int n = pcm.length;
        const int c = pcm.channels;
        // The same conversion as the stage's, so the ratio is the pipeline's own cost.
        pack_pcm(reinterpret_cast<uint8_t*>(out.data()), n, pcm.samples[0], c == 2 ? pcm.samples[1] : nullptr, 16);
        consume(out.data(), static_cast<size_t>(n * c) * 2);
    });
}

int64_t plain_vorbis(const std::string& name)
{
    std::FILE* file = std::fopen((folder + "/" + name).c_str(), "rb");
    OggVorbis_File vf;
    if (!file || ov_open(file, &vf, nullptr, 0) < 0)
        return -1;
    opened();
    const int channels = ov_info(&vf, -1)->channels;
    char buffer[8192 * 4];
    int section = 0;
    int64_t bytes = 0;
    long got = 0;
    while ((got = ov_read(&vf, buffer, sizeof buffer, &section)) > 0) {
        consume(buffer, static_cast<size_t>(got));
        bytes += got;
    }
    ov_clear(&vf);
    return bytes / (2 * channels);
}

int64_t plain_mpc(const std::string& name)
{
    mpc_reader reader;
    if (mpc_reader_init_stdio(&reader, (folder + "/" + name).c_str()) != MPC_STATUS_OK)
        return -1;
    mpc_demux* demux = mpc_demux_init(&reader);
    if (!demux)
        return -1;
    mpc_streaminfo info;
    mpc_demux_get_info(demux, &info);
    opened();
    std::vector<MPC_SAMPLE_FORMAT> samples(MPC_DECODER_BUFFER_LENGTH);
    std::vector<int16_t> out(MPC_DECODER_BUFFER_LENGTH);
    int64_t frames = 0;
    for (;;) {
        mpc_frame_info frame {};
        frame.buffer = samples.data();
        if (mpc_demux_decode(demux, &frame) != MPC_STATUS_OK || frame.bits == -1)
            break;
        const size_t count = size_t { frame.samples } * info.channels;
        for (size_t i = 0; i < count; ++i)
            out[i] = mpc_sample_to_pcm(samples[i]);
        consume(out.data(), count * 2);
        frames += frame.samples;
    }
    mpc_demux_exit(demux);
    mpc_reader_exit_stdio(&reader);
    return frames;
}

int64_t plain_gsm(const std::string& name)
{
    opened();
    std::vector<unsigned char> file = read_file(name);
    // sox writes the data chunk at 60: fmt of 20 bytes, then fact.
    const size_t start = 60;
    if (file.size() < start)
        return -1;
    gsm state = gsm_create();
    int one = 1;
    gsm_option(state, GSM_OPT_WAV49, &one);
    gsm_signal out[320];
    int64_t frames = 0;
    for (size_t at = start; at + 65 <= file.size(); at += 65) {
        gsm_decode(state, file.data() + at, out);
        gsm_decode(state, file.data() + at + 33, out + 160);
        consume(out, sizeof out);
        frames += 320;
    }
    gsm_destroy(state);
    return frames;
}

struct Timing {
    double seconds { 1e30 };
    double open_seconds { 1e30 };
    int64_t frames { 0 };
};

Timing best(const std::function<int64_t()>& run, int rounds)
{
    Timing t;
    for (int i = 0; i < rounds; ++i) {
        const double start = cpu_seconds();
        opened_at = start;
        t.frames = run();
        t.seconds = std::min(t.seconds, cpu_seconds() - opened_at);
        t.open_seconds = std::min(t.open_seconds, opened_at - start);
    }
    return t;
}

void compare(const char* coding, const std::string& name, int rate, const std::function<int64_t(const std::string&)>& plain)
{
    Timing a, b;
    // Alternating rounds, so that both see the same machine state.
    for (int i = 0; i < 15; ++i) {
        Timing x = best([&] { return ours(name); }, 1);
        Timing y = best([&] { return plain(name); }, 1);
        a.seconds = std::min(a.seconds, x.seconds);
        b.seconds = std::min(b.seconds, y.seconds);
        a.open_seconds = std::min(a.open_seconds, x.open_seconds);
        b.open_seconds = std::min(b.open_seconds, y.open_seconds);
        a.frames = x.frames;
        b.frames = y.frames;
    }
    const double sound = static_cast<double>(a.frames) / rate;
    std::printf("%-8s %10.1f %10.1f %8.3f %9.3f %9.3f   (%lld / %lld frames)\n", coding, sound / a.seconds,
                sound / b.seconds, a.seconds / b.seconds, a.open_seconds * 1e3, b.open_seconds * 1e3,
                static_cast<long long>(a.frames), static_cast<long long>(b.frames));
}

// The CPU time (user and system) and the wall time of one run of the decode tool on the file, as a
// process of its own with its output thrown away.
struct ProcessCost {
    double cpu { 1e30 };
    double wall { 1e30 };
};

ProcessCost run_tool(const std::string& tool, const std::string& name)
{
    const std::string file = folder + "/" + name;
    char* const arguments[] = { const_cast<char*>(tool.c_str()), const_cast<char*>(file.c_str()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = wall_seconds();
    pid_t child = 0;
    ProcessCost cost;
    if (posix_spawn(&child, tool.c_str(), &actions, nullptr, arguments, environ) == 0) {
        int status = 0;
        rusage usage {};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            cost.wall = wall_seconds() - start;
            cost.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

void decode_tool_cost(const std::string& tool)
{
    struct Coding {
        const char* name;
        const char* file;
        std::function<int64_t(const std::string&)> plain;
    };
    const Coding codings[] = {
        { "MP3", "tool.mp3", [](const std::string& name) { return plain_mp3(name); } },
        { "Vorbis", "tool.ogg", plain_vorbis },
        { "MPC", "tool.mpc", plain_mpc },
    };
    std::printf("\nthe decode tool's whole process on 60 s against the plain loop (CPU ms, fastest of 11)\n");
    std::printf("%-8s %9s %9s %8s\n", "coding", "tool", "plain", "ratio");
    for (const Coding& coding : codings) {
        double tool_cpu = 1e30, plain_cpu = 1e30;
        for (int i = 0; i < 11; ++i) {
            tool_cpu = std::min(tool_cpu, run_tool(tool, coding.file).cpu);
            const double start = cpu_seconds();
            if (coding.plain(coding.file) <= 0)
                return;
            plain_cpu = std::min(plain_cpu, cpu_seconds() - start);
        }
        std::printf("%-8s %9.1f %9.1f %8.3f\n", coding.name, tool_cpu * 1e3, plain_cpu * 1e3, tool_cpu / plain_cpu);
    }
    ProcessCost start_up;
    for (int i = 0; i < 51; ++i) {
        ProcessCost run = run_tool(tool, "tiny.wav");
        start_up.cpu = std::min(start_up.cpu, run.cpu);
        start_up.wall = std::min(start_up.wall, run.wall);
    }
    std::printf("start on a file of a few samples: %.2f ms CPU, %.2f ms wall (fastest of 51)\n", start_up.cpu * 1e3,
                start_up.wall * 1e3);
}

// Hands out blocks decoded beforehand.
struct Replay : DataSource<PCMBlock> {
    std::vector<PCMBlock>* blocks {};
    size_t next {};
    void pull(PCMBlock& out, int) override { out = next < blocks->size() ? (*blocks)[next++] : PCMBlock {}; }
};

std::vector<PCMBlock> decode_all(const std::string& name)
{
    std::unique_ptr<Track> track = create_track(L"\\" + std::wstring(name.begin(), name.end()));
    std::vector<PCMBlock> blocks;
    for (; track;) {
        PCMBlock block;
        track->output()->pull(block, 16384);
        if (block.empty())
            break;
        blocks.push_back(block);
    }
    return blocks;
}

// CPU time of playing `upstream` in real time through PlayerPCM on the null sink.
double play_cpu_seconds(DataSource<PCMBlock>* upstream, double sound_seconds)
{
    PlayerPCM player;
    connect_nodes(upstream, static_cast<DataSink<PCMBlock>*>(&player));
    const double start = cpu_seconds();
    const double wall = wall_seconds();
    player.play();
    // This thread's own waking is no part of the playing: it sleeps through the sound, then looks often.
    std::this_thread::sleep_for(std::chrono::duration<double>(sound_seconds));
    while (!player.is_finished() && wall_seconds() - wall < sound_seconds + 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double played = cpu_seconds() - start;
    connect_nodes<PCMBlock>(upstream, nullptr);
    return played;
}

void equalizer_cost(const std::string& name)
{
    auto run = [&](double gain) {
        // Decoded once into memory, so only the equalizer is timed.
        std::vector<PCMBlock> blocks = decode_all(name);
        Equalizer eq;
        eq.set_frequency(1000);
        eq.set_amplitude(gain);
        Replay replay;
        replay.blocks = &blocks;
        connect_nodes(static_cast<DataSource<PCMBlock>*>(&replay), static_cast<DataSink<PCMBlock>*>(&eq));
        int64_t frames = 0;
        double seconds = 1e30;
        for (int round = 0; round < 5; ++round) {
            replay.next = 0;
            eq.reset();
            frames = 0;
            const double start = cpu_seconds();
            for (;;) {
                PCMBlock block;
                eq.pull(block, 16384);
                if (block.empty())
                    break;
                consume(block.data.data(), static_cast<size_t>(block.data.length()));
                frames += block.frames();
            }
            seconds = std::min(seconds, cpu_seconds() - start);
        }
        return frames ? seconds / (static_cast<double>(frames) / 44100) : 0.0;
    };
    const double on = run(6);
    const double off = run(0);
    std::printf("\nequalizer, stereo 16-bit 44.1 kHz: %.3f ms of CPU per second of sound (%.4f ms at gain 0)\n", on * 1e3,
                off * 1e3);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void playback_cost(const std::string& name)
{
    setenv("CEHOST_AUDIO", "null", 1);
    setenv("CEHOST_AUDIO_SPEED", "1", 1);
    std::wstring path = L"\\" + std::wstring(name.begin(), name.end());
    if (!create_track(path))
        return;
    // The median of a few plain decodes: one alone varies by a third on a shared machine.
    std::vector<double> plains;
    int64_t plain_frames = 0;
    for (int i = 0; i < 5; ++i) {
        const double plain_start = cpu_seconds();
        plain_frames = plain_mp3(name);
        plains.push_back(cpu_seconds() - plain_start);
    }
    const double plain = median(plains);
    const double sound = plain_frames / 44100.0;

    // Playing and the plain loop paced in the device's 200 ms steps (what pacing alone costs this
    // machine: caches and clock speed lost while it sleeps, with none of our code) take turns, and
    // each gives the median of its rounds: one real-time round alone varies by a fifth.
    std::vector<double> plays, steps;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Track> track = create_track(path);
        Equalizer eq;
        connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&eq));
        plays.push_back(play_cpu_seconds(&eq, sound));
        connect_nodes<PCMBlock>(track->output(), nullptr);
        const double stepped_start = cpu_seconds();
        plain_mp3(name, 200);
        steps.push_back(cpu_seconds() - stepped_start);
    }
    const double played = median(plays);
    const double stepped = median(steps);
    // The output alone: the same sound decoded beforehand.
    std::vector<PCMBlock> blocks = decode_all(name);
    Replay replay;
    replay.blocks = &blocks;
    const double output_only = play_cpu_seconds(&replay, sound);
    std::printf("\nreal-time play of %.1f s of MP3 through PlayerPCM (null sink, median of 3): %.3f s CPU\n"
                "  plain decode of the same %.1f s at once (median of 5): %.3f s CPU; ratio %.2f\n"
                "  plain decode of the same %.1f s in 200 ms steps, paced (median of 3): %.3f s CPU; ratio %.2f\n"
                "  PlayerPCM alone, playing the same sound decoded beforehand: %.3f s CPU\n",
                sound, played, sound, plain, played / plain, sound, stepped, played / stepped, output_only);
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: meloran-audio-bench FOLDER [PLAY_SECONDS [DECODE_TOOL]]\n", stderr);
        return 2;
    }
    folder = argv[1];
    setenv("CEHOST_ROOT", folder.c_str(), 1);
    const double play_seconds = argc > 2 ? std::atof(argv[2]) : 10;
    std::printf("%-8s %10s %10s %8s %9s %9s\n", "coding", "ours x rt", "plain x rt", "ratio", "open ms", "plain ms");
    compare("PCM", "long.wav", 44100, plain_pcm);
    compare("GSM", "long_gsm.wav", 8000, plain_gsm);
    compare("MP3", "long.mp3", 44100, [](const std::string& name) { return plain_mp3(name); });
    compare("Vorbis", "long.ogg", 44100, plain_vorbis);
    compare("MPC", "long.mpc", 44100, plain_mpc);
    Timing adpcm = best([] { return ours("long_adpcm.wav"); }, 5);
    std::printf("ADPCM    %10.1f %10s %8s %9.3f %9s   (own decoder, no library to compare)\n",
                adpcm.frames / 44100.0 / adpcm.seconds, "-", "-", adpcm.open_seconds * 1e3, "-");
    equalizer_cost("long.wav");
    if (play_seconds > 0)
        playback_cost("play.mp3");
    if (argc > 3)
        decode_tool_cost(argv[3]);
    return 0;
}
