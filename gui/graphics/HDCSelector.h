#pragma once

#include <windows.h>

// A memory device context, compatible with a given one, with a bitmap selected for the length of
// a scope. With a null bitmap there is no context at all. A bitmap that cannot be selected is
// fatal.
class HDCSelector {
public:
    HDCSelector(HDC dc, HBITMAP bitmap);
    ~HDCSelector();
    HDCSelector(const HDCSelector&) = delete;
    HDCSelector& operator=(const HDCSelector&) = delete;

    HDC get() const { return memory_dc; }

private:
    HDC memory_dc { nullptr };
    HGDIOBJ previous { nullptr };
};
