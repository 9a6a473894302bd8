#pragma once
#include <windows.h>

// A recursive lock: the thread that holds it may lock it again and must unlock as often. The
// platform lock lives on the heap, so the object may move without moving the lock.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock();
    void unlock();

private:
    CRITICAL_SECTION* section { nullptr };
};

// Holds a CriticalSection for its scope, also when an exception leaves it.
class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& lock)
        : held(&lock)
    {
        held->lock();
    }
    ~ScopedLock() { held->unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection* held;
};
