/*
 * Puts files into the device root and reads them back by two routes. The host helpers use standard
 * streams and paths joined to host_root(), while the device helpers go through CreateFileW,
 * ReadFile and WriteFile with device paths. A test can therefore write by one route and check by
 * the other.
 */
#pragma once
// Fixtures made on the host side of the device root, the way a user or a host tool would.
#include "host/testing/DeviceFolders.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::filesystem::path host_root()
{
    return cehost::testing::device_root();
}

inline void make_host_file(const std::filesystem::path& relative, const std::string& bytes = "")
{
    std::filesystem::path path = host_root() / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_host_file(const std::filesystem::path& relative)
{
    std::ifstream in(host_root() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool host_exists(const std::filesystem::path& relative)
{
    // symlink_status does not follow links, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(host_root() / relative));
}

// Reads a whole device file through the platform's own calls.
inline std::string read_device_file(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    // Trims to the count actually read, so a short read leaves no zero padding.
    bytes.resize(read);
    return bytes;
}

inline bool write_device_file(const wchar_t* path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}
