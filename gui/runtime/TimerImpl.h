#pragma once

#include "gui/runtime/CActive.h"

#include <windows.h>

class Timer;

// The active object behind a Timer: ready once its due time has come.
class TimerImpl : public CActive {
public:
    explicit TimerImpl(Timer& owner);

    void RunL() override;
    // Makes the timer due at once, so the cancel finds it ready.
    void DoCancel() override;

    // The tick count at which it expires, compared by signed difference.
    DWORD due { 0 };

private:
    Timer& owner;
};
