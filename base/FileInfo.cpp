/*
 * Takes a snapshot of one file or folder from its directory entry, without opening the file
 * itself.
 */
#include "base/FileInfo.h"

#include "base/Paths.h"

namespace {

DateTime local_time(const FILETIME& time)
{
    FILETIME local {};
    FileTimeToLocalFileTime(&time, &local);
    return DateTime(local);
}

}

FileInfo::FileInfo(const std::wstring& path)
    : path(path)
{
    WIN32_FIND_DATAW data {};
    // FindFirstFileW fails on a name that ends in a backslash, so a trailing separator must go
    // first.
    HANDLE find = FindFirstFileW(expand_path(strip_trailing_slash(path)).c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        attributes = data.dwFileAttributes;
        size = data.nFileSizeLow;
        creation_time = local_time(data.ftCreationTime);
        last_write_time = local_time(data.ftLastWriteTime);
        FindClose(find);
    }
    last_error = GetLastError();
}
