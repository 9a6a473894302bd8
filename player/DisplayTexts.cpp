/*
 * Formats file sizes and play times as short texts for display. Every function builds its text in
 * a local string, and duration_text relies on two_digits to pad minutes and seconds.
 */
#include "player/DisplayTexts.h"

#include "audio/readers/FileReader.h"
#include "base/Text.h"

std::wstring size_text(int bytes)
{
    std::wstring text;
    if (bytes == 0)
        return text;
    if (bytes < 1024)
        return text << bytes << L"B";
    if (bytes < 1048576)
        return text << bytes / 1024 << L"K";
    const int megabytes = bytes / 1048576;
    // Computed in double because bytes * 10 would overflow int for large files: 1572864 bytes
    // gives 15 - 10 = 5, so "1.5M".
    const int tenth = int(double(bytes) * 10 / 1048576 - double(megabytes) * 10);
    return text << megabytes << L"." << tenth << L"M";
}

std::wstring two_digits(int value)
{
    std::wstring text;
    text << value;
    if (text.size() == 1)
        return L"0" + text;
    return text.size() > 2 ? text.substr(text.size() - 2) : text;
}

std::wstring duration_text(double seconds, bool show_minus)
{
    // Within int for any double, so that a hostile length never makes the conversion undefined.
    const int s = truncate_to_int(seconds);
    std::wstring text;
    if (show_minus && s != 0)
        text << L"-";
    // 3725 seconds gives "1:02:05"; from 36000 seconds the minutes are dropped and the text is "10
    // h".
    const int hours = s / 3600;
    text << hours;
    if (hours >= 10)
        return text << L" h";
    return text << L":" << two_digits(s % 3600 / 60) << L":" << two_digits(s % 60);
}
