/*
 * Conversions to int that saturate at its limits instead of overflowing.
 */
#include "audio/readers/FileReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

int truncate_to_int(double value)
{
    // NaN compares false with everything, so it would slip past both range checks into the cast.
    if (std::isnan(value))
        return 0;
    if (value >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int clamp_to_int(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
