// meloran-program-bench BUILD_DIR WORK [PLAY_SECONDS]
//
// The whole program, the built Meloran run headless as its own process on a copy of the demo device
// (BUILD_DIR/device, made by the demo-device target), as a person starts it:
// - the start to the first painted frame (the first screenshot the host writes), on a fresh device
//   and again with the settings the first start left;
// - the same start with the saved folder one of 10,000 files, so the difference is that folder
//   listed, sorted and shown;
// - the program playing WORK/tool.mp3 (scripts/run-benchmarks makes it: 60 s) in real time with
//   the main form shown, for PLAY_SECONDS (60 by default): its peak resident memory, and the CPU
//   time it spent against the decode tool's whole process decoding the same file at once, and
//   against a bare libmad loop decoding as much of it in the device's 200 ms steps, sleeping
//   between them as a player must (what sleeping alone costs this machine: caches and clock speed
//   lost, with none of our code).
// Medians of 5 starts; the player's sound goes to the host's null sink, which plays at the clock's pace.
#include "bench/common/BigFolder.h"
#include "bench/common/PlainMp3.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

struct Cost {
    double cpu_seconds { 0 };
    long peak_rss_kb { 0 };
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The player as a child process with the host settings given over the caller's environment.
class Player {
public:
    Player(const std::string& program, const fs::path& root, const std::vector<std::string>& settings,
        const std::string& command_line)
    {
        std::vector<std::string> environment = { "CEHOST_ROOT=" + root.string(), "CEHOST_DISPLAY=headless",
            "CEHOST_AUDIO=null" };
        environment.insert(environment.end(), settings.begin(), settings.end());
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            if (std::none_of(environment.begin(), environment.end(),
                    [&](const std::string& ours) { return ours.compare(0, name.size(), name) == 0; }))
                environment.push_back(entry);
        }
        std::vector<char*> env;
        for (std::string& entry : environment)
            env.push_back(entry.data());
        env.push_back(nullptr);
        std::string name = program;
        std::string line = command_line;
        std::vector<char*> arguments = { name.data() };
        if (!line.empty())
            arguments.push_back(line.data());
        arguments.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), env.data()) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Player() { end(); }

    bool started() const { return pid > 0; }

    // Ends the player (it has no other way out headless) and tells what its whole life cost.
    Cost end()
    {
        Cost cost;
        if (pid <= 0)
            return cost;
        kill(pid, SIGKILL);
        int status = 0;
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            cost.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            cost.peak_rss_kb = usage.ru_maxrss;
        }
        pid = 0;
        return cost;
    }

private:
    pid_t pid { 0 };
};

// A device of its own for each start: the demo device as built, plus what the case adds.
fs::path fresh_device(const fs::path& demo, const fs::path& work, const std::string& name)
{
    const fs::path root = work / name;
    fs::remove_all(root);
    fs::copy(demo, root, fs::copy_options::recursive);
    // A device's program folder was installed long before the player starts; the host reads a
    // folder changed in the last 50 ms afresh at every lookup in another case.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return root;
}

// Milliseconds from the spawn to the first screenshot, or a negative number when none came in 10 s.
double first_frame_ms(const std::string& program, const fs::path& root, const fs::path& work)
{
    const fs::path shot = work / "first-frame.png";
    fs::remove(shot);
    const auto start = Clock::now();
    Player player(program, root, { "CEHOST_SCREENSHOT=" + shot.string() }, "");
    if (!player.started())
        return -1;
    while (!fs::exists(shot)) {
        if (Clock::now() - start > std::chrono::seconds(10))
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The settings a start leaves, with the folder shown being `folder` (a device path).
void save_folder_setting(const fs::path& root, const std::string& folder)
{
    std::ofstream(root / "Program Files" / "Meloran" / "Settings.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings><Filelist SelectedPath=\"" << folder
        << "\"/></Settings>\n";
}

double run_tool_cpu(const std::string& tool, const fs::path& file)
{
    std::string name = tool;
    std::string path = file.string();
    char* const arguments[] = { name.data(), path.data(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    double cpu = -1;
    if (posix_spawn(&child, tool.c_str(), &actions, nullptr, arguments, environ) == 0) {
        int status = 0;
        rusage usage {};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    posix_spawn_file_actions_destroy(&actions);
    return cpu;
}

}

// The CPU seconds of this thread decoding `seconds` of the MP3 with libmad in 200 ms steps.
double paced_plain_decode(const fs::path& mp3, int seconds)
{
    std::ifstream in(mp3, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    timespec started {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &started);
    // The sum keeps the synthesis from being optimised away.
    int64_t sum = 0;
    decode_mp3_plainly(file, 200, int64_t(seconds) * 44100, [&](const mad_pcm& pcm) {
        for (int i = 0; i < pcm.length; ++i)
            sum += pcm.samples[0][i] >> 16;
    });
    timespec ended {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ended);
    return double(ended.tv_sec - started.tv_sec) + (ended.tv_nsec - started.tv_nsec) * 1e-9 + double(sum & 1) * 1e-12;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: meloran-program-bench BUILD_DIR WORK [PLAY_SECONDS]\n");
        return 2;
    }
    const fs::path build = fs::absolute(argv[1]);
    const fs::path work = fs::absolute(argv[2]);
    const int play_seconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 60;
    const std::string program = (build / "player" / "Meloran").string();
    const std::string decode_tool = (build / "tools" / "meloran-decode" / "meloran-decode").string();
    const fs::path demo = build / "device";
    if (!fs::exists(program) || !fs::exists(demo / "Program Files" / "Meloran")) {
        std::fprintf(stderr, "meloran-program-bench: build Meloran and the demo-device target first\n");
        return 1;
    }

    std::vector<double> cold, warm, big;
    for (int i = 0; i < 5; ++i) {
        const fs::path root = fresh_device(demo, work, "device-start");
        cold.push_back(first_frame_ms(program, root, work));
        // A start leaves no settings when it is killed; these are what a closed player leaves.
        save_folder_setting(root, "\\");
        warm.push_back(first_frame_ms(program, root, work));
    }
    const fs::path big_root = fresh_device(demo, work, "device-big");
    make_big_folder(big_root / "My Documents" / "Many", 10000);
    save_folder_setting(big_root, "\\My Documents\\Many\\");
    for (int i = 0; i < 5; ++i)
        big.push_back(first_frame_ms(program, big_root, work));
    fs::remove_all(big_root);
    std::printf("start to the first painted frame (median of 5): %.1f ms on a fresh device, %.1f ms with settings "
                "(target 150 ms)\n",
        median(cold), median(warm));
    std::printf("the same start showing a folder of 10,000 files: %.1f ms, so %.1f ms for the folder (target 100 ms)\n",
        median(big), median(big) - median(warm));

    const fs::path mp3 = work / "tool.mp3";
    if (!fs::exists(mp3)) {
        std::printf("no %s: the play costs are not measured\n", mp3.c_str());
        return 0;
    }
    const fs::path play_root = fresh_device(demo, work, "device-play");
    fs::copy_file(mp3, play_root / "My Documents" / "Minute.mp3");
    Player player(program, play_root, {}, "\\My Documents\\Minute.mp3");
    std::this_thread::sleep_for(std::chrono::seconds(play_seconds));
    const Cost played = player.end();
    fs::remove_all(play_root);
    std::vector<double> plain;
    for (int i = 0; i < 5; ++i)
        plain.push_back(run_tool_cpu(decode_tool, mp3));
    const double plain_cpu = median(plain) * play_seconds / 60.0;
    std::printf("playing MP3 with the main form shown for %d s: peak RSS %.1f MB (target under 32 MB)\n", play_seconds,
        double(played.peak_rss_kb) / 1024.0);
    std::printf("  CPU %.3f s, against %.3f s for the decode tool's whole process on the same sound (median of 5); "
                "ratio %.2f (target at most 2)\n",
        played.cpu_seconds, plain_cpu, played.cpu_seconds / plain_cpu);
    const double paced = paced_plain_decode(mp3, play_seconds);
    std::printf("  against %.3f s for a bare libmad loop decoding the same %d s paced in 200 ms steps: ratio %.2f "
                "(sleeping alone makes that loop %.2f times the decode tool's cost here)\n",
        paced, play_seconds, played.cpu_seconds / paced, paced / plain_cpu);
    fs::remove_all(work / "device-start");
    return 0;
}
