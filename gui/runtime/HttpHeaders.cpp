/*
 * Splits a raw header block into lines, judges the status line and hands the later name and value
 * pairs to a callback; separate parsers turn length and range values into checked ints. Both
 * parsers share one digit reader that moves a cursor through the text. They write their outputs
 * only after the whole text has passed, so the caller's variables survive a malformed value.
 */
#include "gui/runtime/HttpHeaders.h"

#include "base/Text.h"

#include <climits>

namespace {

bool is_digit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Reads a run of digits within int from at; false when there is none or it overflows.
bool read_count(const std::wstring& text, size_t& at, int& value)
{
    const size_t start = at;
    long long number = 0;
    while (at < text.size() && is_digit(text[at])) {
        number = number * 10 + (text[at] - L'0');
        // Checked after each digit, so number stays far below the long long limit: 2147483648 is
        // refused at its tenth digit.
        if (number > INT_MAX)
            return false;
        ++at;
    }
    value = static_cast<int>(number);
    return at > start;
}

bool status_is_success(const std::wstring& line)
{
    // In "HTTP/1.1 206 Partial Content" the space is at 8, so the code is read from 9 to 11.
    const size_t space = line.find(L' ');
    if (space == std::wstring::npos || line.size() - space - 1 < 3)
        return false;
    const size_t code = space + 1;
    for (size_t i = code; i < code + 3; ++i)
        if (!is_digit(line[i]))
            return false;
    // A fourth digit would make another number, so "HTTP/1.1 2000" is refused.
    if (code + 3 < line.size() && line[code + 3] != L' ')
        return false;
    return line[code] == L'2';
}

}

bool read_raw_headers(const wchar_t* text, size_t length,
                      const std::function<void(const std::wstring& name, const std::wstring& value)>& on_header)
{
    bool success = false;
    bool status_line = true;
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != L'\0')
            ++end;
        const std::wstring line(text + at, end - at);
        // Steps over the NUL. Two NULs in a row give an empty line, which is skipped below.
        at = end + 1;
        if (status_line) {
            status_line = false;
            success = status_is_success(line);
            continue;
        }
        const size_t colon = line.find(L": ");
        if (line.empty() || colon == std::wstring::npos)
            continue;
        on_header(to_lower(line.substr(0, colon)), line.substr(colon + 2));
    }
    return success;
}

bool parse_content_length(const std::wstring& value, int& length)
{
    size_t at = 0;
    int number = 0;
    if (!read_count(value, at, number) || at != value.size())
        return false;
    length = number;
    return true;
}

bool parse_content_range(const std::wstring& value, int& first, int& last, int& total)
{
    static const std::wstring unit = L"bytes ";
    if (value.compare(0, unit.size(), unit) != 0)
        return false;
    size_t at = unit.size();
    while (at < value.size() && value[at] == L' ')
        ++at;
    int from = 0, to = 0, size = 0;
    // The separator is read, and at moved past it, only after the bounds check.
    if (!read_count(value, at, from) || at >= value.size() || value[at++] != L'-')
        return false;
    if (!read_count(value, at, to) || at >= value.size() || value[at++] != L'/')
        return false;
    if (!read_count(value, at, size) || at != value.size())
        return false;
    // last is inclusive, so "bytes 0-499/500" passes and "bytes 0-500/500" does not.
    if (from > to || to >= size)
        return false;
    first = from;
    last = to;
    total = size;
    return true;
}
