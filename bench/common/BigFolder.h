#pragma once
// The folder of many files the player's benchmarks list, show and scroll.
#include <filesystem>
#include <fstream>
#include <string>

// `files` one-byte files with names in no order and in mixed case, so that the sort has work to do.
inline void make_big_folder(const std::filesystem::path& folder, int files)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        const unsigned key = unsigned(i) * 2654435761u;
        std::ofstream(folder / ((key & 1 ? "Track " : "track ") + std::to_string(key % 100000) + "-" + std::to_string(i)
                                   + (i % 4 == 0 ? ".MP3" : ".mp3")))
            << "x";
    }
}
