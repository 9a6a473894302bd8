/*
 * Each critical section is a recursive mutex on the heap, owned through host_lock from
 * InitializeCriticalSection to DeleteCriticalSection, so a thread may enter again but must leave
 * as often as it entered.
 */
#include <windows.h>

#include <atomic>
#include <mutex>

namespace {

std::recursive_mutex& lock_of(LPCRITICAL_SECTION section)
{
    return *static_cast<std::recursive_mutex*>(section->host_lock);
}

}

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lpCriticalSection->host_lock = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    delete static_cast<std::recursive_mutex*>(lpCriticalSection->host_lock);
    lpCriticalSection->host_lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lock_of(lpCriticalSection).lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lock_of(lpCriticalSection).unlock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // Does not wait; a successful try needs its own LeaveCriticalSection.
    return lock_of(lpCriticalSection).try_lock();
}
