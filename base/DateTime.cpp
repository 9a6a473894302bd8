/*
 * Converts a FILETIME to fields and a 64-bit count, which stays 0 when conversion fails.
 */
#include "base/DateTime.h"

DateTime::DateTime()
    : DateTime(FILETIME {})
{
}

DateTime::DateTime(const FILETIME& time)
    : file_time(time)
{
    if (FileTimeToSystemTime(&file_time, &system_time))
        value = (uint64_t(file_time.dwHighDateTime) << 32) | file_time.dwLowDateTime;
}
