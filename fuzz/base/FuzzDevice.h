#pragma once
// A device root of the fuzzer's own, and a way to put an input on it as a file.
#include "base/File.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

inline void make_fuzz_device()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "meloran-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        setenv("CEHOST_ROOT", pattern.c_str(), 1);
}

inline bool put_input(const wchar_t* path, const uint8_t* data, size_t size)
{
    File file(path, File::WRITE);
    return file.is_open() && (size == 0 || file.write(data, int(size)) == int(size));
}
