/*
 * Measures time as the difference of two tick readings, scaled from milliseconds: 1500 ticks are
 * 1.5 seconds.
 */
#include "base/Stopwatch.h"

#include <windows.h>

Stopwatch::Stopwatch()
{
    restart();
}

void Stopwatch::restart()
{
    start = double(GetTickCount());
}

double Stopwatch::elapsed() const
{
    return (double(GetTickCount()) - start) * 0.001;
}

double seconds_since_start()
{
    return program_stopwatch().elapsed();
}
