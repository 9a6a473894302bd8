#pragma once
#include <windows.h>

#include <atomic>

// A worker thread. Owners request the stop, wake the worker and join before they destroy it,
// so that run never outlives its object.
class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False while the thread started before still runs.
    bool start();
    void join();
    void request_stop() { stop_flag.store(true); }
    bool stop_requested() const { return stop_flag.load(); }
    // Level -2 (lowest) to +2 (highest); levels outside count as the nearest end.
    bool set_priority(int level);

    DWORD id() const { return thread_id; }
    HANDLE handle() const { return thread_handle; }

protected:
    virtual void run() = 0;

private:
    static DWORD WINAPI thread_proc(LPVOID parameter);

    HANDLE thread_handle { nullptr };
    DWORD thread_id { 0 };
    // Written by the owner, polled by the worker.
    std::atomic<bool> stop_flag { false };
};
