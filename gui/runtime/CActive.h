#pragma once

#include <atomic>

// An object whose wait ends outside the GUI thread or later: it is marked active when it starts
// waiting, and whoever sees the wait end notifies the scheduler, which runs RunL on the GUI thread.
class CActive {
public:
    // The priority is accepted for the callers' sake and has no effect.
    explicit CActive(int priority);
    CActive(const CActive&) = delete;
    CActive& operator=(const CActive&) = delete;
    // Destroying an object that is still active is fatal.
    virtual ~CActive();

    // Safe from any thread.
    bool is_active() const { return active.load(); }
    void set_active();
    // A synchronous cancel when active: DoCancel, then the object is taken off the ready list
    // without RunL. GUI thread only.
    void cancel();
    // For log and fatal texts.
    int id() const { return object_id; }

    // Runs on the GUI thread once the object completed; the object is inactive by then.
    virtual void RunL() = 0;
    // Must see to it that the object is notified soon.
    virtual void DoCancel() = 0;

private:
    friend class CActiveSchedulerImpl;

    // Written on the GUI thread, read by notify on any thread.
    std::atomic<bool> active { false };
    int object_id;
};
