#pragma once
#include <windows.h>

// An auto-reset event releases one wait per set and is then clear again; a manual-reset event
// stays set until reset.
class Event {
public:
    explicit Event(bool manual_reset = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void wait();
    void set();
    void reset();

private:
    HANDLE* cell { nullptr };
};
