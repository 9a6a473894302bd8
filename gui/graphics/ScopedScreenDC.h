#pragma once

#include <windows.h>

// The screen's device context for the length of a scope.
class ScopedScreenDC {
public:
    ScopedScreenDC()
        : dc(GetDC(nullptr))
    {
    }
    ~ScopedScreenDC()
    {
        if (dc)
            ReleaseDC(nullptr, dc);
    }
    ScopedScreenDC(const ScopedScreenDC&) = delete;
    ScopedScreenDC& operator=(const ScopedScreenDC&) = delete;

    HDC get() const { return dc; }
    operator HDC() const { return dc; }

private:
    HDC dc { nullptr };
};
