/*
 * Implements the byte streams over one platform file handle. The constructor turns the mode into
 * access and creation flags; a failed open leaves INVALID_HANDLE_VALUE, which the operations test
 * before they use the handle. Reads, writes, skips and seeks move the one position the platform
 * keeps for that handle.
 */
#include "base/File.h"

#include "base/Paths.h"

#include <climits>

File::File(const std::wstring& path, int mode)
{
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD creation = OPEN_ALWAYS;
    switch (mode) {
    case READ:
        access = GENERIC_READ;
        creation = OPEN_EXISTING;
        break;
    case WRITE:
        access = GENERIC_WRITE;
        creation = CREATE_ALWAYS;
        break;
    case APPEND:
        access = GENERIC_WRITE;
        creation = OPEN_ALWAYS;
        break;
    }
    handle = CreateFileW(expand_path(path).c_str(), access, FILE_SHARE_READ, nullptr, creation,
                         FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mode == APPEND && is_open()) {
        // The platform's end position can be valid and equal to its error value; only the
        // thread's error tells.
        SetLastError(NO_ERROR);
        SetFilePointer(handle, 0, nullptr, FILE_END);
        // A file that cannot be positioned at its end is closed, since appending from position 0
        // would overwrite its contents.
        if (GetLastError() != NO_ERROR)
            close();
    }
}

File::~File()
{
    close();
}

void File::close()
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    // Cleared so that the destructor does not close the handle again after an explicit close.
    handle = INVALID_HANDLE_VALUE;
}

int File::read(void* buffer, int count)
{
    // A count below zero would reach the platform as a huge unsigned count.
    if (count <= 0 || !is_open())
        return 0;
    DWORD done = 0;
    // At the end of the file ReadFile succeeds with done at 0, so the end and a failure both
    // return 0.
    if (!ReadFile(handle, buffer, DWORD(count), &done, nullptr))
        return 0;
    return int(done);
}

int File::write(const void* data, int count)
{
    if (count <= 0 || !is_open())
        return 0;
    DWORD done = 0;
    if (!WriteFile(handle, data, DWORD(count), &done, nullptr))
        return 0;
    return int(done);
}

int File::skip(int count)
{
    if (count == 0 || !is_open())
        return 0;
    DWORD old_position = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
    if (old_position == INVALID_SET_FILE_POINTER)
        return 0;
    DWORD new_position = SetFilePointer(handle, LONG(count), nullptr, FILE_CURRENT);
    if (new_position == INVALID_SET_FILE_POINTER)
        return 0;
    // The platform reports positions, not distances. From 100, skip(-30) lands on 70, and 70 - 100
    // wraps around as unsigned and converts to -30.
    return int(new_position - old_position);
}

int File::size() const
{
    if (!is_open())
        return 0;
    DWORD size = GetFileSize(handle, nullptr);
    // Files of 2 GB and more are outside the model: report nothing rather than a negative size.
    if (size == INVALID_FILE_SIZE || size > DWORD(INT_MAX))
        return 0;
    return int(size);
}

bool File::seek(int position)
{
    if (!is_open())
        return false;
    // A position reached from a non-negative int is at most 0x7FFFFFFF, so it cannot be mistaken
    // for the error value 0xFFFFFFFF.
    return SetFilePointer(handle, LONG(position), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

int File::tell() const
{
    if (!is_open())
        return 0;
    DWORD position = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
    if (position == INVALID_SET_FILE_POINTER)
        return 0;
    return int(position);
}

void File::flush()
{
    if (is_open())
        FlushFileBuffers(handle);
}
