#pragma once

#include <memory>

class Timer;
class TimerImpl;

// The owner of a Timer, told on the GUI thread when it expires.
class TimerCallback {
public:
    // The timer is inactive by then and may be started again.
    virtual void on_timer(Timer& timer) = 0;
    virtual ~TimerCallback() = default;
};

// A one-shot timer on the application's scheduler. GUI thread only.
class Timer {
public:
    explicit Timer(TimerCallback& callback);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    // Cancels.
    virtual ~Timer();

    // Arms the timer; an armed one is cancelled first, so only the new expiry fires.
    void start(double seconds);
    // Disarms without calling on_timer, also when the expiry is due but not yet handled.
    void cancel();
    bool is_active() const;

private:
    friend class TimerImpl;

    std::unique_ptr<TimerImpl> impl;
    TimerCallback& callback;
};
