// Files over host descriptors. Share modes are enforced between the handles of this process, as
// the device does between all of its handles: a second open that the first one's share mode does not
// allow (or whose share mode does not allow the first one's access) fails. Nothing is buffered in
// user space, so every write has reached the file when WriteFile returns.
#include <windows.h>

#include "host/kernel/DevicePaths.h"
#include "host/kernel/FileTimes.h"
#include "host/kernel/HandleTable.h"
#include "host/kernel/HostErrors.h"
#include "host/kernel/OpenFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace cehost {

namespace {

// The files open in this process. The pointers do not own their objects: each registered
// FileObject takes itself out in its destructor, so no entry outlives its file.
struct ShareTable {
    std::mutex lock;
    std::vector<const FileObject*> open;
};

ShareTable& share_table()
{
    // Allocated once and never freed, so that a FileObject destroyed while the process exits still
    // finds the table and its lock.
    static ShareTable* table = new ShareTable;
    return *table;
}

// Tests both directions: the new access against the other handle's share mode, then the other's
// access against the new share mode. With a reader open that shares reading only, a new writer
// fails the second test, and a new reader with share mode 0 fails the third, because it does not
// allow the reading already going on.
bool conflicts(DWORD access, DWORD share, const FileObject& other)
{
    constexpr DWORD read = GENERIC_READ;
    constexpr DWORD write = GENERIC_WRITE;
    return ((access & read) && !(other.share & FILE_SHARE_READ)) || ((access & write) && !(other.share & FILE_SHARE_WRITE))
        || ((other.access & read) && !(share & FILE_SHARE_READ)) || ((other.access & write) && !(share & FILE_SHARE_WRITE));
}

// Registers a new handle of an open file unless the handles already open forbid it.
bool register_open(const FileObject& file)
{
    ShareTable& table = share_table();
    // The check and the insertion need one hold of the lock; otherwise two conflicting opens could
    // each miss the other and both succeed.
    std::lock_guard guard(table.lock);
    for (const FileObject* other : table.open) {
        // Files are matched by device and inode, not by path, so another hard link or a symbolic
        // link to the same file counts as the same file.
        if (other->device == file.device && other->inode == file.inode && conflicts(file.access, file.share, *other))
            return false;
    }
    table.open.push_back(&file);
    return true;
}

// Access with neither bit set gives a read-only descriptor, enough for size and time queries;
// ReadFile still refuses such a handle because it checks the stored access.
int open_flags(DWORD access)
{
    bool read = access & GENERIC_READ;
    bool write = access & GENERIC_WRITE;
    return (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY) | O_CLOEXEC;
}

}

FileObject::~FileObject()
{
    // The entry goes before the descriptor is closed: while the descriptor is open the host cannot
    // give the inode to a new file, so a stale entry can never match an unrelated one.
    if (registered) {
        ShareTable& table = share_table();
        std::lock_guard guard(table.lock);
        std::erase(table.open, this);
    }
    if (fd >= 0)
        close(fd);
}

// True when a registered handle of this process refers to the file behind the path, whatever its
// share mode. A path that stat cannot reach counts as not open.
bool is_file_open(const std::string& host_path)
{
    struct stat st {};
    if (stat(host_path.c_str(), &st) != 0)
        return false;
    ShareTable& table = share_table();
    std::lock_guard guard(table.lock);
    return std::any_of(table.open.begin(), table.open.end(), [&](const FileObject* file) {
        return file->device == st.st_dev && file->inode == st.st_ino;
    });
}

// Resolves the path, opens the descriptor, registers it for sharing and only then truncates. Null
// means failure, with the last error set. On success the last error still carries news,
// ERROR_ALREADY_EXISTS or ERROR_SUCCESS, so a caller that does more work must save it first, as
// CreateFileW does.
std::shared_ptr<FileObject> open_file(const wchar_t* device_path, DWORD access, DWORD share, DWORD disposition)
{
    HostPath mapped;
    if (!map_device_path(device_path, mapped))
        return nullptr;
    // The range test relies on the five dispositions being consecutive values from CREATE_NEW to
    // TRUNCATE_EXISTING. Truncating needs a writable descriptor, hence the demand for write
    // access.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING
        || (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (mapped.is_root) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (!mapped.parent_found) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    bool existed = mapped.found;
    bool creates = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    if (existed && disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return nullptr;
    }
    if (!existed && !creates) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // The host allows these characters in names, so a file that already has one can be opened, but
    // none is created.
    if (!existed && mapped.name.find_first_of(L"*?") != std::wstring::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    auto file = std::make_shared<FileObject>();
    file->access = access & (GENERIC_READ | GENERIC_WRITE);
    file->share = share & (FILE_SHARE_READ | FILE_SHARE_WRITE);
    // O_EXCL makes the open fail if the file has appeared since the lookup, so existed stays true
    // to what happened. CREATE_ALWAYS on an existing file adds no flag here; it is emptied further
    // down.
    file->fd = open(mapped.path.c_str(), open_flags(access) | (existed ? 0 : O_CREAT | O_EXCL), 0644);
    if (file->fd < 0) {
        SetLastError(error_from_errno(errno));
        return nullptr;
    }
    struct stat st {};
    // The host lets a folder be opened read-only, so folders have to be turned away after the
    // open.
    if (fstat(file->fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    file->device = st.st_dev;
    file->inode = st.st_ino;
    if (!register_open(*file)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return nullptr;
    }
    // Set only after registration, so the destructor of a refused open leaves the table alone.
    // From here on, a failing return also removes the entry, as the last reference goes.
    file->registered = true;
    // Truncation waits for the share check, so that a refused open leaves the file as it was.
    if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && ftruncate(file->fd, 0) != 0) {
        SetLastError(error_from_errno(errno));
        return nullptr;
    }
    bool reports_existing = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reports_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return file;
}

}

using cehost::FileObject;

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE)
{
    auto file = cehost::open_file(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition);
    if (!file)
        return INVALID_HANDLE_VALUE;
    // Saved across add_handle, so that the caller can still learn that the file existed before.
    DWORD error = GetLastError();
    HANDLE handle = cehost::add_handle(std::move(file));
    SetLastError(error);
    return handle;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPVOID)
{
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    auto file = cehost::handle_object<FileObject>(hFile);
    if (!file)
        return FALSE;
    if (!(file->access & GENERIC_READ))
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    if (!lpBuffer && nNumberOfBytesToRead > 0)
        return cehost::fail_with(ERROR_NOACCESS);
    auto* bytes = static_cast<char*>(lpBuffer);
    // Held for the whole transfer and the pointer's advance, so that two calls on one file object
    // cannot read from the same position.
    std::lock_guard hold(file->pointer_lock);
    DWORD done = 0;
    int error = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t n = pread(file->fd, bytes + done, nNumberOfBytesToRead - done, file->pointer + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        // Zero bytes means the end of the file, which is a success with a short count. At position
        // 90 of a 100-byte file, a request for 50 gets 10, then 0, and returns TRUE with a count
        // of 10 and the pointer at 100.
        if (n <= 0)
            break;
        done += DWORD(n);
    }
    // Bytes read before an error still move the pointer and are still reported, though the call
    // then fails.
    file->pointer += done;
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = done;
    return error ? cehost::fail_with_errno(error) : TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten, LPVOID)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    auto file = cehost::handle_object<FileObject>(hFile);
    if (!file)
        return FALSE;
    if (!(file->access & GENERIC_WRITE))
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    if (!lpBuffer && nNumberOfBytesToWrite > 0)
        return cehost::fail_with(ERROR_NOACCESS);
    const auto* bytes = static_cast<const char*>(lpBuffer);
    std::lock_guard hold(file->pointer_lock);
    DWORD done = 0;
    int error = 0;
    while (done < nNumberOfBytesToWrite) {
        // A pointer beyond the end of the file is allowed: the host fills the gap with zeros.
        ssize_t n = pwrite(file->fd, bytes + done, nNumberOfBytesToWrite - done, file->pointer + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error is reported as a full disk; trying again
            // could loop for ever.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += DWORD(n);
    }
    file->pointer += done;
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = done;
    return error ? cehost::fail_with_errno(error) : TRUE;
}

// Without a high part the position must stay below 2^31, the range callers keep in an int; the
// call fails there rather than return a position that wraps.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    auto file = cehost::handle_object<FileObject>(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // With a high part, the two halves form one signed 64-bit distance: high -1 and low -10 give
    // -10, high 1 and low 0 give 4294967296. The low half passes through uint32_t so that its sign
    // bit does not spread over the high half. Without a high part, the low half alone is signed.
    int64_t distance = lpDistanceToMoveHigh
        ? int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove))
        : int64_t(lDistanceToMove);
    std::lock_guard hold(file->pointer_lock);
    int64_t base = 0;
    if (dwMoveMethod == FILE_CURRENT) {
        base = file->pointer;
    } else if (dwMoveMethod == FILE_END) {
        struct stat st {};
        base = fstat(file->fd, &st) == 0 ? st.st_size : -1;
    } else if (dwMoveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The base is -1 here when fstat failed, since a negative position is never stored below;
    // errno is still the one fstat set.
    if (base < 0) {
        SetLastError(cehost::error_from_errno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // The overflow test must come first, because the sum in the second test is only evaluated once
    // it is known to fit. Without a high part, base 2147483000 plus 1000 is 2147484000, above
    // 2147483647, so the call fails and the pointer stays where it was.
    if ((distance > 0 && base > INT64_MAX - distance) || (!lpDistanceToMoveHigh && base + distance > 0x7FFFFFFF)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t position = base + distance;
    if (position < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    file->pointer = position;
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = LONG(uint64_t(position) >> 32);
    // A valid position whose low half looks like the failure value is told apart by the last error.
    if (DWORD(position) == INVALID_SET_FILE_POINTER)
        SetLastError(NO_ERROR);
    return DWORD(position);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    auto file = cehost::handle_object<FileObject>(hFile);
    struct stat st {};
    // For a bad handle the last error is left as the handle lookup left it; errno is only
    // converted when fstat itself failed.
    if (!file || fstat(file->fd, &st) != 0) {
        if (file)
            SetLastError(cehost::error_from_errno(errno));
        return INVALID_FILE_SIZE;
    }
    if (lpFileSizeHigh)
        *lpFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    // A size of 8589934591 bytes has high half 1 and low half 0xFFFFFFFF, the same as the failure
    // value; the cleared last error tells the caller that it is a size.
    if (DWORD(st.st_size) == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return DWORD(st.st_size);
}

// Cuts or extends the file to the current pointer, which does not move; an extension reads as
// zeros. The pointer lock keeps another call from moving the pointer meanwhile.
BOOL SetEndOfFile(HANDLE hFile)
{
    auto file = cehost::handle_object<FileObject>(hFile);
    if (!file)
        return FALSE;
    if (!(file->access & GENERIC_WRITE))
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    std::lock_guard hold(file->pointer_lock);
    if (ftruncate(file->fd, off_t(file->pointer)) != 0)
        return cehost::fail_with_errno(errno);
    return TRUE;
}

// Writes go straight to the host file, so the data is there already; the host does not promise to
// survive a power cut, so it does not wait for the disk.
BOOL FlushFileBuffers(HANDLE hFile)
{
    return cehost::handle_object<FileObject>(hFile) ? TRUE : FALSE;
}

// The last write time also serves as the creation time, in agreement with fill_find_data. Each
// output pointer may be null.
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime)
{
    auto file = cehost::handle_object<FileObject>(hFile);
    struct stat st {};
    if (!file)
        return FALSE;
    if (fstat(file->fd, &st) != 0)
        return cehost::fail_with_errno(errno);
    FILETIME written = cehost::filetime_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    if (lpCreationTime)
        *lpCreationTime = written;
    if (lpLastAccessTime)
        *lpLastAccessTime = cehost::filetime_from_unix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    if (lpLastWriteTime)
        *lpLastWriteTime = written;
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    cehost::HostPath mapped;
    if (!cehost::map_device_path(lpFileName, mapped))
        return FALSE;
    if (!mapped.found)
        return cehost::fail_with(mapped.parent_found ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    struct stat st {};
    if (mapped.is_root || (stat(mapped.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    // The host would unlink an open file without complaint, so the refusal has to come from the
    // share table.
    if (cehost::is_file_open(mapped.path))
        return cehost::fail_with(ERROR_SHARING_VIOLATION);
    if (unlink(mapped.path.c_str()) != 0)
        return cehost::fail_with_errno(errno);
    return TRUE;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    cehost::HostPath from;
    cehost::HostPath to;
    if (!cehost::map_device_path(lpExistingFileName, from) || !cehost::map_device_path(lpNewFileName, to))
        return FALSE;
    if (!from.found)
        return cehost::fail_with(from.parent_found ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    if (from.is_root || to.is_root)
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    if (!to.parent_found)
        return cehost::fail_with(ERROR_PATH_NOT_FOUND);
    // Built from the name as given, because to.path holds the stored case of an entry that exists.
    // Moving "\readme.txt" to "\README.TXT" finds readme.txt for both, and renaming to to.path
    // would change nothing.
    std::string target = to.parent + "/" + to.given;
    if (to.found) {
        // Only a change of case may name the entry that exists already.
        struct stat a {};
        struct stat b {};
        // lstat compares the entries themselves, so a link and the file it points to count as two
        // different entries.
        bool same = lstat(from.path.c_str(), &a) == 0 && lstat(to.path.c_str(), &b) == 0 && a.st_dev == b.st_dev
            && a.st_ino == b.st_ino;
        // rename would replace the other entry without asking, so an existing target has to be
        // refused beforehand.
        if (!same)
            return cehost::fail_with(ERROR_ALREADY_EXISTS);
    } else if (to.name.find_first_of(L"*?") != std::wstring::npos) {
        return cehost::fail_with(ERROR_INVALID_NAME);
    }
    if (cehost::is_file_open(from.path))
        return cehost::fail_with(ERROR_SHARING_VIOLATION);
    if (rename(from.path.c_str(), target.c_str()) != 0)
        return cehost::fail_with_errno(errno);
    return TRUE;
}

// Gives the source file the destination's name, in its stored case, and drops the old destination.
// The destination is the first parameter, unlike in MoveFileW, and both files must exist.
BOOL DeleteAndRenameFile(LPCWSTR lpszDestFile, LPCWSTR lpszSourceFile)
{
    cehost::HostPath from;
    cehost::HostPath to;
    if (!cehost::map_device_path(lpszSourceFile, from) || !cehost::map_device_path(lpszDestFile, to))
        return FALSE;
    if (!from.found || !to.found)
        return cehost::fail_with(ERROR_FILE_NOT_FOUND);
    struct stat a {};
    struct stat b {};
    if (from.is_root || to.is_root || stat(from.path.c_str(), &a) != 0 || stat(to.path.c_str(), &b) != 0
        || S_ISDIR(a.st_mode) || S_ISDIR(b.st_mode))
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    // Renaming one hard link onto another of the same file does nothing on the host yet reports
    // success, which would leave the source in place.
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return cehost::fail_with(ERROR_ACCESS_DENIED);
    if (cehost::is_file_open(from.path) || cehost::is_file_open(to.path))
        return cehost::fail_with(ERROR_SHARING_VIOLATION);
    // rename replaces the destination in one step.
    if (rename(from.path.c_str(), to.path.c_str()) != 0)
        return cehost::fail_with_errno(errno);
    return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    auto source = cehost::open_file(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!source)
        return FALSE;
    // Opened with share mode 0 while the source is still open, so copying a file onto itself fails
    // with a sharing violation before CREATE_ALWAYS can empty it.
    auto target = cehost::open_file(lpNewFileName, GENERIC_WRITE, 0, bFailIfExists ? CREATE_NEW : CREATE_ALWAYS);
    if (!target)
        return FALSE;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(source->fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return cehost::fail_with_errno(errno);
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            // The host may take only part of the buffer: if 40000 of 65536 bytes are written, the
            // next turn sends the remaining 25536 from offset 40000.
            ssize_t written = write(target->fd, buffer + done, size_t(n - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return cehost::fail_with_errno(written < 0 ? errno : ENOSPC);
            done += written;
        }
    }
    struct stat st {};
    // Done after the last write, since each write would set a new modification time. The copy
    // still succeeds when the times cannot be carried over.
    if (fstat(source->fd, &st) == 0) {
        timespec times[2] = { st.st_atim, st.st_mtim };
        futimens(target->fd, times);
    }
    // Clears the ERROR_ALREADY_EXISTS that open_file leaves when the target was there before.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
