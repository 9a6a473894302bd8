#pragma once
#include <string>

// "1023B", "1K", "1.5M": the tenth of a megabyte is cut, not rounded; empty for 0.
std::wstring size_text(int bytes);
// At least and at most two digits: 7 gives "07", 123 gives "23".
std::wstring two_digits(int value);
// "H:MM:SS", or "N h" from ten hours on, with a leading "-" when asked and the time is not 0.
std::wstring duration_text(double seconds, bool show_minus);
