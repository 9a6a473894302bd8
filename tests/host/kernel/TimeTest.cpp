// Calendar conversions of file times, and local time from the host's zone.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

struct CalendarCase {
    uint64_t filetime;
    SYSTEMTIME fields; // year, month, day of week, day, hour, minute, second, ms
};

// The DWORD cast keeps the low 32 bits, and the shift brings the high 32 bits down for the second
// member, which is the order FILETIME declares them in.
FILETIME filetime_of(uint64_t value)
{
    return FILETIME { DWORD(value), DWORD(value >> 32) };
}

// The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32 is
// undefined.
uint64_t value_of(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

TEST(Time, FileTimesAndCalendarFields)
{
    // File times count 100-nanosecond ticks from the start of 1601, so 0 is Monday, 1 January
    // 1601. The other rows take the Unix epoch, a time with milliseconds, the leap day of a
    // century year divisible by 400, and the last millisecond of 2107.
    const CalendarCase cases[] = {
        { 0, { 1601, 1, 1, 1, 0, 0, 0, 0 } },
        { 116444736000000000ull, { 1970, 1, 4, 1, 0, 0, 0, 0 } },
        { 132224078456780000ull, { 2020, 1, 4, 2, 3, 4, 5, 678 } },
        { 125962560000000000ull, { 2000, 2, 2, 29, 0, 0, 0, 0 } },
        { 159992927999990000ull, { 2107, 12, 6, 31, 23, 59, 59, 999 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filetime);
        FILETIME time = filetime_of(c.filetime);
        SYSTEMTIME fields {};
        ASSERT_TRUE(FileTimeToSystemTime(&time, &fields));
        EXPECT_EQ(fields.wYear, c.fields.wYear);
        EXPECT_EQ(fields.wMonth, c.fields.wMonth);
        EXPECT_EQ(fields.wDayOfWeek, c.fields.wDayOfWeek);
        EXPECT_EQ(fields.wDay, c.fields.wDay);
        EXPECT_EQ(fields.wHour, c.fields.wHour);
        EXPECT_EQ(fields.wMinute, c.fields.wMinute);
        EXPECT_EQ(fields.wSecond, c.fields.wSecond);
        EXPECT_EQ(fields.wMilliseconds, c.fields.wMilliseconds);
        // The way back is exact because the ticks in the table are whole milliseconds, multiples
        // of 10000. SYSTEMTIME holds nothing finer, so a value with a remainder would come back
        // smaller.
        FILETIME back {};
        ASSERT_TRUE(SystemTimeToFileTime(&fields, &back));
        EXPECT_EQ(value_of(back), c.filetime);
    }
}

TEST(Time, ImpossibleDatesAreRefused)
{
    // One field is out of range in each row: 29 February in a common year, month 13, day 0, hour
    // 24, a year before 1601, and millisecond 1000. The zero day of the week plays no part, since
    // the conversion ignores that field.
    const SYSTEMTIME bad[] = {
        { 2021, 2, 0, 29, 0, 0, 0, 0 }, { 2020, 13, 0, 1, 0, 0, 0, 0 }, { 2020, 1, 0, 0, 0, 0, 0, 0 },
        { 2020, 1, 0, 1, 24, 0, 0, 0 }, { 1600, 12, 0, 31, 0, 0, 0, 0 }, { 2020, 1, 0, 1, 0, 0, 0, 1000 },
    };
    for (const auto& fields : bad) {
        FILETIME time { 1, 1 };
        EXPECT_FALSE(SystemTimeToFileTime(&fields, &time));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // The high word's top bit makes the value 0x8000000000000000, the first one past the range
    // that FileTimeToSystemTime accepts.
    FILETIME too_late { 0, 0x80000000u };
    SYSTEMTIME fields {};
    EXPECT_FALSE(FileTimeToSystemTime(&too_late, &fields));
}

TEST(Time, LocalTimeFollowsTheHostZone)
{
    struct Case {
        const char* zone;
        uint64_t utc;
        int64_t offset_hours;
    };
    // A day is 864000000000 ticks, so 182 days after 2 January 2020 is 2 July 2020, when the CET
    // rule is in summer time.
    const uint64_t january = 132224078456780000ull;
    const uint64_t july = january + 182ull * 864000000000ull;
    // POSIX zone strings give the hours to add to local time to reach UTC, so the sign is
    // reversed: CET-1 lies one hour ahead and EST5 five hours behind.
    const Case cases[] = {
        { "UTC", january, 0 },
        { "CET-1CEST,M3.5.0,M10.5.0/3", january, 1 },
        { "CET-1CEST,M3.5.0,M10.5.0/3", july, 2 },
        { "EST5EDT,M3.2.0,M11.1.0", january, -5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " at " << c.utc);
        setenv("TZ", c.zone, 1);
        FILETIME utc = filetime_of(c.utc);
        FILETIME local {};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        // The subtraction is unsigned and wraps for zones behind UTC, and the cast makes it
        // negative again: EST gives -5 * 36000000000 = -180000000000 ticks.
        EXPECT_EQ(int64_t(value_of(local) - c.utc), c.offset_hours * 36000000000ll);
        FILETIME back {};
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(value_of(back), c.utc);
    }
    // TZ belongs to the whole process, so UTC is put back for whatever runs next.
    setenv("TZ", "UTC", 1);
}

// The zone is read once and kept while TZ stays as it is: each change of TZ, to another zone, back
// to one seen before, or away to the host's own zone (TZ unset), is followed at the next conversion.
TEST(Time, LocalTimeFollowsEachChangeOfZone)
{
    const uint64_t january = 132224078456780000ull;
    // The result is a double so that a host zone with a part hour keeps its fraction, such as 5.5.
    // The check inside is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    auto offset_hours = [&]() {
        FILETIME utc = filetime_of(january);
        FILETIME local {};
        EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        return double(int64_t(value_of(local) - january)) / 36000000000.0;
    };
    // The host's own zone, named by its file, and a zone that differs from it in January.
    setenv("TZ", ":/etc/localtime", 1);
    const double host = offset_hours();
    // The second zone must differ from the host's, or a zone kept too long would go unnoticed: a
    // host at +1 gets EST at -5, and other hosts get CET at +1.
    const char* other = host == 1 ? "EST5EDT,M3.2.0,M11.1.0" : "CET-1CEST,M3.5.0,M10.5.0/3";
    const double other_hours = host == 1 ? -5 : 1;

    struct Step {
        const char* zone; // nullptr: TZ unset
        double hours;
    };
    // The order matters: unset twice in a row, then a return to a zone already used, with UTC
    // between its two uses so that a stale offset would show.
    const Step steps[] = {
        { other, other_hours },
        { nullptr, host },
        { nullptr, host },
        { other, other_hours },
        { "UTC", 0 },
        { other, other_hours },
        { "JST-9", 9 },
        { nullptr, host },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.zone ? step.zone : "(unset)");
        if (step.zone)
            setenv("TZ", step.zone, 1);
        else
            unsetenv("TZ");
        EXPECT_EQ(offset_hours(), step.hours);
    }
    setenv("TZ", "UTC", 1);
}

TEST(Time, SystemAndLocalClocksAgreeUnderUtc)
{
    setenv("TZ", "UTC", 1);
    SYSTEMTIME system {};
    SYSTEMTIME local {};
    GetSystemTime(&system);
    GetLocalTime(&local);
    EXPECT_GE(system.wYear, 2024);
    EXPECT_EQ(system.wYear, local.wYear);
    EXPECT_EQ(system.wDay, local.wDay);
    EXPECT_EQ(system.wHour, local.wHour);
}

}
