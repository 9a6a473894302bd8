#pragma once

#include <windows.h>

#include <memory>
#include <string>

class CActive;
class CActiveSchedulerImpl;
class TimerImpl;

// Posted to the scheduler's hidden window whenever an object is queued as ready.
constexpr UINT WM_ACTIVE_READY = WM_USER + 5;

// Runs active objects and due timers on the GUI thread from a hidden window of that thread, so they
// run inside whatever message loop is turning. Owned by the Application; every misuse is fatal.
class CActiveScheduler {
public:
    // The hidden window's class and title are "CActive" + application_class.
    CActiveScheduler(HINSTANCE instance, const std::wstring& application_class);
    CActiveScheduler(const CActiveScheduler&) = delete;
    CActiveScheduler& operator=(const CActiveScheduler&) = delete;
    // Fatal while any object is still active.
    virtual ~CActiveScheduler();

    void set_active(CActive& object);
    // Queues an active object as ready; safe from any thread.
    void notify(CActive& object);
    // Runs every ready object, one at a time, until none is left; always true.
    bool process_actives();
    // Calls DoCancel, then waits, taking only the scheduler's own wake-ups off the queue, until the
    // object is ready, and takes it off the ready list without RunL.
    void cancel(CActive& object);
    // Arms the timer to be ready after `seconds`, rounded to the millisecond; an active one is
    // cancelled first.
    void start_timer(TimerImpl& timer, double seconds);
    // Notifies every due timer and sets the window timer for the next one.
    void run_timers();

private:
    std::unique_ptr<CActiveSchedulerImpl> impl;
};

// The hidden window's procedure: WM_ACTIVE_READY runs the ready objects, WM_TIMER the timer pass.
LRESULT CALLBACK scheduler_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
