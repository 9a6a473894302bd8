#pragma once

#include <windows.h>

// Shows the wait cursor while it lives, then the cursor that was there before.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous { nullptr };
};
