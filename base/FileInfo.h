#pragma once
#include "base/DateTime.h"

#include <windows.h>

#include <string>

// Facts about one file or folder, taken once when the object is made. A folder may be named
// with a trailing separator.
class FileInfo {
public:
    explicit FileInfo(const std::wstring& path);

    bool exists() const { return attributes != INVALID_FILE_ATTRIBUTES; }

    std::wstring path;
    DWORD attributes { INVALID_FILE_ATTRIBUTES };
    DWORD last_error { 0 };
    // The low 32 bits.
    DWORD size { 0 };
    // Local time.
    DateTime creation_time;
    DateTime last_write_time;
};
