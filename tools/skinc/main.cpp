// skinc: builds a binary skin from its text source, and writes any skin back as source.
//   skinc compile SOURCE -o SKIN [-p PICTURE_DIR]...
//   skinc dump SKIN [-o SOURCE]
// SKIN is a skin file or, as the player takes it, a stored-zip archive that holds one.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/skin/SkinData.h"
#include "tools/skinc/PictureCheck.h"
#include "tools/skinc/SkinDumper.h"
#include "tools/skinc/SkinWriter.h"
#include "tools/skinc/SourceParser.h"
#include "tools/skinc/Utf.h"

namespace {

// An empty file still succeeds with empty bytes, because only opening is tested; when opening
// fails, the caller's string is left alone.
bool read_file(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

// Writes to a neighbour of the target and renames it into place, so a failed open or a reported
// write error leaves an existing target as it was.
bool write_file(const std::string& path, const std::string& bytes)
{
    const std::string partial = path + ".partial";
    {
        // The inner block ends the stream's life, which flushes and closes it before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    std::error_code failed;
    std::filesystem::rename(partial, path, failed);
    return !failed;
}

// The device reads the skin's folder as its root, so the dump finds a skin inside an archive exactly
// as the player does.
bool read_skin(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code failed;
    // A bare file name has an empty parent path, so the path is made absolute first to give the
    // root a real folder.
    const std::filesystem::path file = std::filesystem::absolute(path, failed);
    std::wstring name;
    if (failed || !std::filesystem::is_regular_file(file, failed) || !utf8_to_units(file.filename().string(), name))
        return false;
    // Must come before the read, which gets only a path below the root: /a/b/x.skin becomes root
    // /a/b and name \x.skin.
    setenv("CEHOST_ROOT", file.parent_path().c_str(), 1);
    return read_skin_data(L"\\" + name, bytes) == SkinDataResult::read;
}

// Exit code 2 marks a wrong command line; failed work returns 1.
int usage()
{
    std::cerr << "usage: skinc compile SOURCE -o SKIN [-p PICTURE_DIR]...\n"
                 "       skinc dump SKIN [-o SOURCE]\n";
    return 2;
}

}

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const std::string input = argv[2];
    std::string output;
    std::vector<std::string> dirs;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        // Both options need a value, so one in last place is an error. A repeated -o replaces the
        // earlier path, while each -p appends an empty entry that its value then fills.
        if (i + 1 >= argc || (option != "-o" && option != "-p"))
            return usage();
        (option == "-o" ? output : dirs.emplace_back()) = argv[++i];
    }
    if (command == "compile") {
        std::string bytes;
        if (!read_file(input, bytes)) {
            std::cerr << input << ": cannot be read\n";
            return 1;
        }
        if (output.empty())
            return usage();
        // Without -p, pictures are looked up in the source's own folder; this is an empty string
        // when the source is a bare file name.
        if (dirs.empty())
            dirs.push_back(std::filesystem::path(input).parent_path().string());
        SkinSource skin;
        std::vector<uint8_t> skin_bytes;
        std::string error;
        // The order matters: parsing fills the skin that the other two steps use, and the first
        // failure stops the chain, so error holds that step's message and no output is written.
        if (!parse_skin_source(bytes, input, skin, error) || !check_picture_files(skin, dirs, error)
            || !write_skin(skin, skin_bytes, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        if (!write_file(output, std::string(skin_bytes.begin(), skin_bytes.end()))) {
            std::cerr << output << ": cannot be written\n";
            return 1;
        }
        return 0;
    }
    if (command == "dump") {
        std::vector<uint8_t> skin;
        if (!read_skin(input, skin)) {
            std::cerr << input << ": cannot be read\n";
            return 1;
        }
        std::string text;
        std::string error;
        if (!dump_skin(skin, text, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        // Without -o the source text goes to standard output, while faults go to standard error
        // and stay out of a redirected dump.
        if (output.empty()) {
            std::cout << text;
            return 0;
        }
        if (!write_file(output, text)) {
            std::cerr << output << ": cannot be written\n";
            return 1;
        }
        return 0;
    }
    return usage();
}
