// Threads over pthreads. A thread's record lives while its handle or the thread itself holds it,
// so a handle may be closed while the thread still runs. Priorities are the device's values,
// recorded and reported back: changing host scheduling needs privileges and would make runs differ.
#include <windows.h>

#include "host/kernel/HostErrors.h"
#include "host/kernel/Waitable.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <thread>

namespace cehost {

namespace {

// Shared by CreateThread and current_thread; being atomic, it gives two threads that start at once
// different ids.
std::atomic<DWORD> next_thread_id { 1 };
// Empty until run_thread or current_thread fills it. This reference keeps the record alive while
// the thread runs, even after its handle is closed.
thread_local std::shared_ptr<ThreadObject> this_thread;

// On the heap because CreateThread may return before the new thread has read it. Once
// pthread_create succeeds, run_thread owns it.
struct ThreadStart {
    std::shared_ptr<ThreadObject> thread;
    LPTHREAD_START_ROUTINE routine {};
    LPVOID parameter {};
};

void* run_thread(void* argument)
{
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    // Must come before the routine runs, or current_thread() would make a second record with
    // another id than the one CreateThread reported.
    this_thread = start->thread;
    DWORD code = start->routine(start->parameter);
    {
        // The mutexes, the exit code and the ended flag change under one lock, so a waiter that
        // sees the thread ended also finds its final code and its mutexes given up.
        std::lock_guard guard(dispatch_lock());
        abandon_owned_mutexes();
        this_thread->exit_code = code;
        this_thread->ended = true;
    }
    wake_waiters();
    return nullptr;
}

std::shared_ptr<ThreadObject> thread_of(HANDLE handle)
{
    // The pseudo-handle stands for whichever thread uses it, so it is resolved here and not looked
    // up as a handle.
    if (handle == GetCurrentThread())
        return current_thread();
    return handle_object<ThreadObject>(handle);
}

}

std::shared_ptr<ThreadObject> current_thread()
{
    if (!this_thread)
        this_thread = std::make_shared<ThreadObject>(next_thread_id++);
    return this_thread;
}

DWORD current_thread_id()
{
    thread_local DWORD id = current_thread()->id;
    return id;
}

}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    // The host has no ResumeThread, so a suspended start could never run.
    if (!lpStartAddress || (dwCreationFlags & CREATE_SUSPENDED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<cehost::ThreadObject>(cehost::next_thread_id++);
    auto* start = new cehost::ThreadStart { thread, lpStartAddress, lpParameter };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nothing joins the thread: waits use the record's ended flag, so pthreads may free its own
    // resources at the end.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t host_thread {};
    int error = pthread_create(&host_thread, &attributes, cehost::run_thread, start);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        // The thread never started, so run_thread will not free this.
        delete start;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (lpThreadId)
        *lpThreadId = thread->id;
    return cehost::add_handle(std::move(thread));
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
    auto thread = cehost::thread_of(hThread);
    if (!thread)
        return FALSE;
    // Smaller numbers are more urgent here, which makes TIME_CRITICAL the lower bound and IDLE the
    // upper one.
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE)
        return cehost::fail_with(ERROR_INVALID_PARAMETER);
    thread->priority = nPriority;
    return TRUE;
}

int GetThreadPriority(HANDLE hThread)
{
    auto thread = cehost::thread_of(hThread);
    return thread ? thread->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    auto thread = cehost::thread_of(hThread);
    if (!thread)
        return FALSE;
    if (!lpExitCode)
        return cehost::fail_with(ERROR_INVALID_PARAMETER);
    // Pairs with the lock in run_thread; the code reads STILL_ACTIVE until the routine has
    // returned.
    std::lock_guard guard(cehost::dispatch_lock());
    *lpExitCode = thread->exit_code;
    return TRUE;
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(LONG_PTR(-2));
}

DWORD GetCurrentThreadId()
{
    return cehost::current_thread_id();
}

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        sched_yield();
        return;
    }
    // INFINITE is the largest DWORD; taken as a plain count it would end after about 49.7 days.
    if (dwMilliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
