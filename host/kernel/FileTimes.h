/*
 * Packs and splits 64-bit time counts, and converts Unix times by moving their start from 1970
 * back to 1601.
 */
#pragma once
// FILETIME values: 100-nanosecond units since 1601-01-01 UTC.
#include <windows.h>

#include <cstdint>

namespace cehost {

constexpr uint64_t filetime_unix_epoch = 116444736000000000ull;
constexpr uint64_t filetime_units_per_second = 10000000ull;

inline uint64_t filetime_value(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

inline FILETIME make_filetime(uint64_t value)
{
    return FILETIME { DWORD(value), DWORD(value >> 32) };
}

// Times before 1601 are clamped to 0.
inline FILETIME filetime_from_unix(int64_t seconds, long nanoseconds)
{
    // One second and 250 ns give 10000000 + 2 + the epoch; the part below 100 ns is dropped.
    int64_t units = seconds * int64_t(filetime_units_per_second) + nanoseconds / 100 + int64_t(filetime_unix_epoch);
    return make_filetime(units < 0 ? 0 : uint64_t(units));
}

}
