/*
 * Creates and removes folders and reads and changes attributes on the host's file system. Each
 * function first maps the device path to a host path, and the flags of that result (root, found,
 * parent found) settle most errors before the host is asked to change anything. When mkdir, rmdir
 * or chmod then fails, its errno is turned into a platform error.
 */
#include <windows.h>

#include "host/kernel/DevicePaths.h"
#include "host/kernel/FileAttributes.h"
#include "host/kernel/HostErrors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    cehost::HostPath mapped;
    if (!cehost::map_device_path(lpPathName, mapped))
        return FALSE;
    if (mapped.found)
        return cehost::fail_with(ERROR_ALREADY_EXISTS);
    if (!mapped.parent_found)
        return cehost::fail_with(ERROR_PATH_NOT_FOUND);
    // FindFirstFileW takes these characters as a pattern, so a folder named with them could not be
    // looked up by its exact name.
    if (mapped.name.find_first_of(L"*?") != std::wstring::npos)
        return cehost::fail_with(ERROR_INVALID_NAME);
    if (mkdir(mapped.path.c_str(), 0755) != 0)
        return cehost::fail_with_errno(errno);
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName)
{
    cehost::HostPath mapped;
    if (!cehost::map_device_path(lpPathName, mapped))
        return FALSE;
    if (mapped.is_root)
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    if (!mapped.found)
        return cehost::fail_with(mapped.parent_found ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    struct stat st {};
    // lstat does not follow links, so a link to a folder is refused here as not being a folder.
    if (lstat(mapped.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return cehost::fail_with(ERROR_DIRECTORY);
    // A host may report a folder that is not empty as EEXIST, which would otherwise come out as
    // ERROR_ALREADY_EXISTS.
    if (rmdir(mapped.path.c_str()) != 0)
        return cehost::fail_with_errno(errno == EEXIST ? ENOTEMPTY : errno);
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    cehost::HostPath mapped;
    if (!cehost::map_device_path(lpFileName, mapped))
        return INVALID_FILE_ATTRIBUTES;
    if (mapped.is_root)
        return FILE_ATTRIBUTE_DIRECTORY;
    struct stat st {};
    // stat follows links, so a link whose target is gone counts as a missing file.
    if (!mapped.found || stat(mapped.path.c_str(), &st) != 0) {
        SetLastError(mapped.parent_found ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return cehost::attributes_of(st, mapped.in_root && S_ISDIR(st.st_mode) && cehost::is_storage_card(mapped.name));
}

// Only the read-only attribute has a host counterpart (the owner's write permission); the others
// are accepted and not kept, as on a card's file system that has no room for them.
BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes)
{
    cehost::HostPath mapped;
    if (!cehost::map_device_path(lpFileName, mapped))
        return FALSE;
    struct stat st {};
    if (!mapped.found || stat(mapped.path.c_str(), &st) != 0)
        return cehost::fail_with(mapped.parent_found ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    // Folders are left as they are: without write permission on the host, no entry could be
    // created or removed in them.
    if (S_ISDIR(st.st_mode))
        return TRUE;
    mode_t mode = st.st_mode & 07777;
    // Read-only takes write permission from everyone, and clearing it gives it back to the owner
    // alone: 0666 becomes 0444, then 0644.
    mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (chmod(mapped.path.c_str(), mode) != 0)
        return cehost::fail_with_errno(errno);
    return TRUE;
}
