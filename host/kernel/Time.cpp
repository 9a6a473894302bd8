// Calendar conversions of FILETIME values; local time follows the host's time zone (TZ).
#include <windows.h>

#include "host/kernel/FileTimes.h"

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

namespace {

// A FILETIME counts units of 100 nanoseconds: 10,000 to a millisecond, and 86,400 seconds times
// 10,000,000 to a day.
constexpr uint64_t units_per_ms = 10000;
constexpr uint64_t units_per_day = 864000000000ull;
// 369 years of 365 days plus 89 leap days.
constexpr int64_t days_1601_to_1970 = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t days_from_civil(int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so a leap day comes last and shifts no later month. January
    // and February therefore belong to the year before.
    year -= month <= 2;
    // An era is 400 years, or 146097 days. Division rounds toward zero, so 399 is taken off first
    // to round negative years down.
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    unsigned year_of_era = unsigned(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May. The -3 wraps as unsigned and the sum still comes out right.
    unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 719468 days lie between 0000-03-01 and 1970-01-01. For 1970-01-01 the era is 4 and the day
    // of era 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + int64_t(day_of_era) - 719468;
}

void civil_from_days(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned day_of_era = unsigned(days - era * 146097);
    // The corrections take out leap days before the division by 365. Day 1460 is the leap day that
    // ends year 3: 1459 / 365 gives 3, where 1460 / 365 would give 4.
    unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months from March again: day 306 gives mp 10, which is January, and day 1.
    unsigned mp = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = int64_t(year_of_era) + era * 400 + (month <= 2);
}

bool is_leap(unsigned year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// tzset() looks at the zone file again at every call while TZ is unset, which a folder listing
// would pay once per file; the zone is read once, and again only when TZ changes, as the device
// takes a new zone when it is set.
void follow_zone()
{
    static std::mutex lock;
    static bool read = false;
    static std::optional<std::string> read_for;
    std::lock_guard guard(lock);
    const char* tz = std::getenv("TZ");
    // An absent optional stands for TZ being unset, which differs from TZ being set to an empty
    // string.
    if (read && (tz ? read_for == tz : !read_for))
        return;
    tzset();
    read = true;
    read_for = tz ? std::optional<std::string>(tz) : std::nullopt;
}

// The host zone's offset from UTC, in seconds, at a UTC instant.
int64_t zone_offset_at(int64_t unix_seconds)
{
    follow_zone();
    time_t t = time_t(unix_seconds);
    tm local {};
    // An instant the C library cannot convert is treated as UTC.
    if (!localtime_r(&t, &local))
        return 0;
    return local.tm_gmtoff;
}

int64_t unix_seconds_of(uint64_t filetime)
{
    // Both parts become signed before the subtraction, as times before 1970 give negative seconds.
    return int64_t(filetime / cehost::filetime_units_per_second) - int64_t(cehost::filetime_unix_epoch / cehost::filetime_units_per_second);
}

bool shift(uint64_t value, int64_t seconds, LPFILETIME out)
{
    int64_t units = seconds * int64_t(cehost::filetime_units_per_second);
    // Tested before adding, so nothing wraps. At five hours behind UTC, units is -180000000000,
    // and a smaller value than 180000000000 is refused because it would fall before 1601.
    if ((units < 0 && value < uint64_t(-units)) || (units > 0 && value > uint64_t(INT64_MAX) - uint64_t(units))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *out = cehost::make_filetime(value + uint64_t(units));
    return true;
}

FILETIME now_utc()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return cehost::filetime_from_unix(now.tv_sec, now.tv_nsec);
}

}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime)
{
    if (!lpFileTime || !lpLocalFileTime)
        return FALSE;
    uint64_t value = cehost::filetime_value(*lpFileTime);
    // The offset is that of the converted instant, not of today, so a summer date keeps its summer
    // time in winter.
    return shift(value, zone_offset_at(unix_seconds_of(value)), lpLocalFileTime);
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime)
{
    if (!lpLocalFileTime || !lpFileTime)
        return FALSE;
    uint64_t value = cehost::filetime_value(*lpLocalFileTime);
    // Reads the local time as if it were UTC, which gives a first offset that may be wrong near a
    // clock change. Say clocks go from +2 to +1 at 01:00 UTC: local 01:30 first finds +1, then
    // looks at 00:30 UTC and finds the right +2.
    int64_t local_seconds = unix_seconds_of(value);
    // The offset in force at the UTC instant that the local time names.
    int64_t offset = zone_offset_at(local_seconds - zone_offset_at(local_seconds));
    return shift(value, -offset, lpFileTime);
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    if (!lpFileTime || !lpSystemTime)
        return FALSE;
    uint64_t value = cehost::filetime_value(*lpFileTime);
    if (value > uint64_t(INT64_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Splits the value into whole days since 1601 and milliseconds within the day; a fraction of a
    // millisecond is dropped.
    int64_t days = int64_t(value / units_per_day);
    uint64_t ms = (value % units_per_day) / units_per_ms;
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civil_from_days(days - days_1601_to_1970, year, month, day);
    lpSystemTime->wYear = WORD(year);
    lpSystemTime->wMonth = WORD(month);
    lpSystemTime->wDay = WORD(day);
    // Sunday is 0 and 1601-01-01 was a Monday, so day 0 must give 1.
    lpSystemTime->wDayOfWeek = WORD((days + 1) % 7);
    lpSystemTime->wHour = WORD(ms / 3600000);
    lpSystemTime->wMinute = WORD(ms / 60000 % 60);
    lpSystemTime->wSecond = WORD(ms / 1000 % 60);
    lpSystemTime->wMilliseconds = WORD(ms % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    if (!lpSystemTime || !lpFileTime)
        return FALSE;
    const SYSTEMTIME& t = *lpSystemTime;
    static constexpr unsigned month_days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month is checked before it indexes month_days, so the order of these tests matters.
    // February gains a day in leap years: 29 is accepted for 2000 but not for 1900. The day of the
    // week is not looked at.
    bool valid = t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1
        && t.wDay <= month_days[t.wMonth - 1] + (t.wMonth == 2 && is_leap(t.wYear)) && t.wHour < 24 && t.wMinute < 60
        && t.wSecond < 60 && t.wMilliseconds < 1000;
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cannot be negative, since years before 1601 were refused; 1601-01-01 gives -134774 + 134774
    // = 0.
    uint64_t days = uint64_t(days_from_civil(t.wYear, t.wMonth, t.wDay) + days_1601_to_1970);
    uint64_t ms = ((uint64_t(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    *lpFileTime = cehost::make_filetime(days * units_per_day + ms * units_per_ms);
    return TRUE;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    FILETIME now = now_utc();
    FileTimeToSystemTime(&now, lpSystemTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    FILETIME now = now_utc();
    FILETIME local {};
    FileTimeToLocalFileTime(&now, &local);
    FileTimeToSystemTime(&local, lpSystemTime);
}
