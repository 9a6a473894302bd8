#pragma once
#include <windows.h>

#include <cstdint>

// One instant as broken-down fields, as the FILETIME it was made from, and as that FILETIME's
// 64-bit count of 100-nanosecond units since 1601-01-01.
class DateTime {
public:
    DateTime();
    explicit DateTime(const FILETIME& time);

    SYSTEMTIME system_time {};
    FILETIME file_time {};
    uint64_t value { 0 };
};
