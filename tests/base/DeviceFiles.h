#pragma once
// Small fixtures on the test's device root: whole files as bytes, and UTF-16LE text built
// byte by byte.
#include "base/File.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline bool write_device_file(const std::wstring& path, const Bytes& bytes)
{
    File file(path, File::WRITE);
    return file.is_open() && file.write(bytes.data(), int(bytes.size())) == int(bytes.size());
}

inline Bytes read_device_file(const std::wstring& path)
{
    File file(path, File::READ);
    Bytes bytes(static_cast<size_t>(file.size()));
    if (!bytes.empty())
        bytes.resize(static_cast<size_t>(file.read(bytes.data(), int(bytes.size()))));
    return bytes;
}

inline Bytes ascii_bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Each code unit as two bytes, low first; with the byte-order mark FF FE in front when asked.
inline Bytes utf16le_bytes(const std::wstring& text, bool with_mark)
{
    Bytes bytes;
    if (with_mark) {
        bytes.push_back(0xFF);
        bytes.push_back(0xFE);
    }
    for (wchar_t unit : text) {
        bytes.push_back(uint8_t(unit & 0xFF));
        bytes.push_back(uint8_t((unit >> 8) & 0xFF));
    }
    return bytes;
}
