// Mutexes. A named one is also held across processes by an exclusive lock on a file in the host
// state folder while some thread of this process owns it, so that another start of the program
// waits for it and gets it when its owner ends, however it ends.
#include <windows.h>

#include "host/kernel/DevicePaths.h"
#include "host/kernel/HostErrors.h"
#include "host/kernel/NamedObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The owning thread, how often it has taken the mutex and, for a named one, the descriptor of its
// lock file. CreateMutexW and ReleaseMutex work on this state under the dispatch lock.
class MutexObject : public cehost::Waitable, public std::enable_shared_from_this<MutexObject> {
public:
    explicit MutexObject(int lock_fd) : lock_fd(lock_fd) {}
    ~MutexObject() override
    {
        if (lock_fd >= 0)
            close(lock_fd);
    }

    bool is_signalled(DWORD thread_id) override
    {
        if (owner == thread_id)
            return true;
        if (owner != 0)
            return false;
        // Asking is also taking: the file lock is tried without blocking and kept if it is got. It
        // then stays with this process until settle() finds the mutex without an owner.
        if (lock_fd >= 0 && !file_locked)
            file_locked = flock(lock_fd, LOCK_EX | LOCK_NB) == 0;
        return lock_fd < 0 || file_locked;
    }

    bool acquire(DWORD thread_id) override;

    void settle() override
    {
        // Gives back a file lock that was got by asking but not followed by acquire(), or is left
        // after the last release. Otherwise other processes would wait for a mutex that nobody
        // owns.
        if (owner == 0 && file_locked) {
            flock(lock_fd, LOCK_UN);
            file_locked = false;
        }
    }

    // Another process that drops the file lock sends no signal here, so a wait on a named mutex
    // has to look again by itself.
    bool needs_polling() const override { return lock_fd >= 0; }

    bool release(DWORD thread_id)
    {
        if (owner != thread_id || count == 0)
            return false;
        // A thread that took the mutex twice must release it twice before another can have it.
        if (--count == 0) {
            owner = 0;
            settle();
        }
        return true;
    }

    void abandon()
    {
        owner = 0;
        count = 0;
        abandoned = true;
        settle();
    }

    DWORD owner {};
    unsigned count {};
    bool abandoned { false };
    const int lock_fd;
    bool file_locked { false };
};

// The mutexes this thread has taken, for abandon_owned_mutexes. Weak pointers keep the list from
// holding a closed mutex alive.
thread_local std::vector<std::weak_ptr<MutexObject>> owned_mutexes;

bool MutexObject::acquire(DWORD thread_id)
{
    if (owner != thread_id) {
        owner = thread_id;
        owned_mutexes.push_back(weak_from_this());
    }
    ++count;
    // The abandoned mark is reported once, to the first to acquire the mutex afterwards, and then
    // cleared.
    bool was_abandoned = abandoned;
    abandoned = false;
    return was_abandoned;
}

// A file name for the mutex name: plain characters stay, others are written as hexadecimal units.
std::string lock_file_name(std::wstring_view name)
{
    std::string file = "mutex-";
    for (wchar_t c : name) {
        // "My App" becomes "mutex-My%0020App". The percent sign is itself written as a unit, so a
        // name containing one cannot be confused with an escape.
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'-') {
            file += char(c);
        } else {
            char unit[8];
            std::snprintf(unit, sizeof unit, "%%%04x", unsigned(c) & 0xFFFF);
            file += unit;
        }
    }
    if (file.size() <= 200)
        return file;
    // A long name is replaced by a hash, which is the same in every process. The "#" marks it, as
    // spelled-out names never contain one.
    uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : name)
        hash = (hash ^ (uint64_t(c) & 0xFFFF)) * 1099511628211ull;
    char hashed[40];
    std::snprintf(hashed, sizeof hashed, "mutex-#%016llx", static_cast<unsigned long long>(hash));
    return hashed;
}

int open_lock_file(std::wstring_view name)
{
    const std::string& folder = cehost::host_state_folder();
    // With no folder, or when the file cannot be opened, the descriptor is -1 and the mutex works
    // within this process only.
    if (folder.empty())
        return -1;
    // Close-on-exec matters: a program started from here would otherwise inherit the descriptor
    // and keep the file locked after this process has ended.
    return open((folder + "/" + lock_file_name(name)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}

namespace cehost {

void abandon_owned_mutexes()
{
    DWORD self = current_thread_id();
    for (auto& weak : owned_mutexes) {
        // An entry may be out of date, its mutex destroyed, released or since taken by another
        // thread, so ownership is checked again. The list belongs to the calling thread, which
        // must therefore be the one that is ending.
        if (auto mutex = weak.lock(); mutex && mutex->owner == self)
            mutex->abandon();
    }
    owned_mutexes.clear();
}

}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName)
{
    bool named = lpName && *lpName;
    std::shared_ptr<MutexObject> mutex;
    DWORD error = ERROR_SUCCESS;
    // Held from the lookup until the new mutex is registered, so two threads that create the same
    // name get one object.
    std::unique_lock lock(cehost::dispatch_lock());
    if (named) {
        if (auto existing = cehost::find_named_object(lpName)) {
            // Names are shared with other kinds of object, and a name already used by another kind
            // is an error.
            mutex = std::dynamic_pointer_cast<MutexObject>(existing);
            if (!mutex) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            error = ERROR_ALREADY_EXISTS;
        }
    }
    if (!mutex) {
        mutex = std::make_shared<MutexObject>(named ? open_lock_file(lpName) : -1);
        if (named)
            cehost::add_named_object(lpName, mutex);
        // An existing mutex is not taken, as on the device; a new named one only when no other
        // process holds it.
        if (bInitialOwner && mutex->is_signalled(cehost::current_thread_id()))
            mutex->acquire(cehost::current_thread_id());
    }
    lock.unlock();
    HANDLE handle = cehost::add_handle(mutex);
    // Set last, so that nothing called before can overwrite it. ERROR_ALREADY_EXISTS comes with a
    // valid handle.
    SetLastError(error);
    return handle;
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    auto mutex = cehost::handle_object<MutexObject>(hMutex);
    if (!mutex)
        return FALSE;
    {
        std::lock_guard guard(cehost::dispatch_lock());
        if (!mutex->release(cehost::current_thread_id()))
            return cehost::fail_with(ERROR_NOT_OWNER);
    }
    cehost::wake_waiters();
    return TRUE;
}
