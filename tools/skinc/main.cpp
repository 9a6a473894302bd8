// skinc: builds a binary skin from its text source, and writes any skin back as source.
//   skinc compile SOURCE -o SKIN [-p PICTURE_DIR]...
//   skinc dump SKIN [-o SOURCE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/skinc/PictureCheck.h"
#include "tools/skinc/SkinDumper.h"
#include "tools/skinc/SkinWriter.h"
#include "tools/skinc/SourceParser.h"
#include "tools/skinc/Utf.h"

namespace {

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

bool write_file(const std::string& path, const std::string& bytes)
{
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    std::error_code failed;
    std::filesystem::rename(partial, path, failed);
    return !failed;
}

uint32_t le32(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16
        | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// A skin may come packed as the first ".skin" entry of a zip of stored entries.
std::string unpack(const std::string& bytes)
{
    size_t at = 0;
    while (at + 30 <= bytes.size() && le32(bytes, at) == 0x04034b50) {
        const uint32_t method = le32(bytes, at + 8) & 0xFFFF;
        const uint32_t size = le32(bytes, at + 18);
        const size_t name_length = le32(bytes, at + 26) & 0xFFFF;
        const size_t extra = le32(bytes, at + 28) & 0xFFFF;
        const size_t data = at + 30 + name_length + extra;
        if (method != 0 || size != le32(bytes, at + 22) || data > bytes.size() || size > bytes.size() - data)
            break;
        std::string entry = bytes.substr(at + 30, name_length);
        for (char& c : entry)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (entry.size() >= 5 && entry.compare(entry.size() - 5, 5, ".skin") == 0)
            return bytes.substr(data, size);
        at = data + size;
    }
    return bytes;
}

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
        if (i + 1 >= argc || (option != "-o" && option != "-p"))
            return usage();
        (option == "-o" ? output : dirs.emplace_back()) = argv[++i];
    }
    std::string bytes;
    if (!read_file(input, bytes)) {
        std::cerr << input << ": cannot be read\n";
        return 1;
    }
    if (command == "compile") {
        if (output.empty())
            return usage();
        if (dirs.empty())
            dirs.push_back(std::filesystem::path(input).parent_path().string());
        SkinSource skin;
        std::vector<uint8_t> skin_bytes;
        std::string error;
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
        const std::string skin = unpack(bytes);
        std::string text;
        std::string error;
        if (!dump_skin(std::vector<uint8_t>(skin.begin(), skin.end()), text, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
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
