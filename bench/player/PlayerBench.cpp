// meloran-player-bench [FILES]
//
// A folder of FILES audio files (10,000 by default, with a few other files and folders) on a
// device root of its own: the time to list it into the Document's folder entries (every file
// looked up once, the entries sorted), to build a play list of it in path order, and, for
// comparison, the sort of the same paths by path_order at every comparison. Median of 5 runs.
#include "base/Paths.h"
#include "player/Document.h"
#include "player/PathOrder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

double milliseconds(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

// Names in no order, in mixed case, so that the sort has work to do.
void make_folder(const std::filesystem::path& folder, int files)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        unsigned key = unsigned(i) * 2654435761u;
        std::string name = (key & 1 ? "Track " : "track ") + std::to_string(key % 100000) + "-" + std::to_string(i)
            + (i % 4 == 0 ? ".MP3" : ".mp3");
        std::ofstream(folder / name) << "x";
    }
    for (int i = 0; i < 50; ++i) {
        std::ofstream(folder / ("notes " + std::to_string(i) + ".txt")) << "x";
        std::filesystem::create_directories(folder / ("Folder " + std::to_string(i)));
    }
}

}

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    std::string root = (std::filesystem::temp_directory_path() / "meloran-player-bench-XXXXXX").string();
    if (!mkdtemp(root.data()))
        return 1;
    setenv("CEHOST_ROOT", root.c_str(), 1);
    setenv("CEHOST_AUDIO", "null", 1);
    make_folder(std::filesystem::path(root) / "Music", files);

    int listed = 0;
    {
        Document document;
        const double list_ms = milliseconds([&] {
            document.read_folder(L"\\Music\\");
            listed = int(document.folder_entries().size());
        });
        std::printf("folder of %d files listed: %.1f ms (%d entries)\n", files, list_ms, listed);

        Playlist playlist;
        playlist.random = false;
        const double build_ms = milliseconds([&] { playlist.build(L"\\Music"); });
        std::printf("play list built in path order: %.1f ms (%d entries)\n", build_ms, playlist.count());

        std::vector<std::wstring> paths = playlist.paths();
        const double keyed_ms = milliseconds([&] {
            std::vector<std::wstring> sorted = paths;
            sort_by_path_order(sorted.begin(), sorted.end(), [](const std::wstring& p) -> const std::wstring& { return p; });
        });
        const double plain_ms = milliseconds([&] {
            std::vector<std::wstring> sorted = paths;
            std::stable_sort(sorted.begin(), sorted.end(), path_order);
        });
        std::printf("sort by keys made once: %.1f ms; by path_order at every comparison: %.1f ms\n", keyed_ms, plain_ms);
    }
    std::filesystem::remove_all(root);
    return listed > files ? 0 : 1;
}
