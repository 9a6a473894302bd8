/*
 * Runs a derived class's run on a Windows thread and owns the thread's handle. A null handle means
 * that no thread was started or that join has finished with it; start also accepts a handle whose
 * thread has ended, and replaces it.
 */
#include "base/Thread.h"

#include <objbase.h>

Thread::~Thread()
{
    if (thread_handle)
        CloseHandle(thread_handle);
}

bool Thread::start()
{
    if (thread_handle) {
        if (WaitForSingleObject(thread_handle, 0) != WAIT_OBJECT_0)
            return false;
        CloseHandle(thread_handle);
        thread_handle = nullptr;
        thread_id = 0;
    }
    // Cleared before the thread exists, or the new worker could still see the stop requested for
    // the run before.
    stop_flag.store(false);
    DWORD new_id = 0;
    HANDLE handle = CreateThread(nullptr, 0, thread_proc, this, 0, &new_id);
    if (!handle)
        return false;
    thread_handle = handle;
    thread_id = new_id;
    return true;
}

void Thread::join()
{
    if (!thread_handle)
        return;
    WaitForSingleObject(thread_handle, INFINITE);
    CloseHandle(thread_handle);
    thread_handle = nullptr;
}

bool Thread::set_priority(int level)
{
    static const int priorities[] = {
        THREAD_PRIORITY_LOWEST,
        THREAD_PRIORITY_BELOW_NORMAL,
        THREAD_PRIORITY_NORMAL,
        THREAD_PRIORITY_ABOVE_NORMAL,
        THREAD_PRIORITY_HIGHEST,
    };
    if (level < -2)
        level = -2;
    if (level > 2)
        level = 2;
    return SetThreadPriority(thread_handle, priorities[level + 2]) != FALSE;
}

DWORD WINAPI Thread::thread_proc(LPVOID parameter)
{
    auto* thread = static_cast<Thread*>(parameter);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // COM is set up per thread, so it is released here, on the worker, once run has returned.
    struct ComRelease {
        ~ComRelease() { CoUninitialize(); }
    } release;
    thread->run();
    return 0;
}
