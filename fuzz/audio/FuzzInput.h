#pragma once
// Each fuzz input becomes a file on a device root of the fuzzer's own, opened as the player would.
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"
#include "base/File.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

inline const wchar_t* fuzz_input_path = L"\\input.bin";

inline bool put_fuzz_input(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "meloran-audio-fuzz-XXXXXX").string();
        return mkdtemp(pattern.data()) && setenv("CEHOST_ROOT", pattern.c_str(), 1) == 0;
    }();
    File file(fuzz_input_path, File::WRITE);
    return ready && file.is_open() && (size == 0 || file.write(data, static_cast<int>(size)) == static_cast<int>(size));
}

// Pulls until the end or a bound: a hostile file must end, but a long valid one need not be read out.
inline void drain(DataSource<PCMBlock>& source, int max_pulls = 4000)
{
    for (int i = 0; i < max_pulls; ++i) {
        PCMBlock block;
        source.pull(block, 16384);
        if (block.empty())
            return;
        (void)block.frames();
    }
}
