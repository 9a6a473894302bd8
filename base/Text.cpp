/*
 * Turns numbers and booleans into text and back, converts between UTF-16 and the ANSI code page,
 * and offers small string helpers. Output takes one path: format prints into a FormattedNumber on
 * the stack, widen_number converts it, and the << operators append the result. Input goes through
 * scan_int and scan_double, which walk a pointer range and return where they stopped, or null.
 * text_to_int and text_to_double look only at whether that result is null, so text after the
 * number is accepted. No state is kept between calls.
 */
#include "base/Text.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// The order matters: find_bool_name takes the first row that fits, so values are written as "true"
// and "false", while parse_bool accepts the spelling of every row. The row with the null name ends
// both loops and has to stay last.
const NamedValue bool_names[] = {
    { 1, "true", nullptr },
    { 0, "false", nullptr },
    { 1, "True", nullptr },
    { 0, "False", nullptr },
    { 1, "TRUE", nullptr },
    { 0, "FALSE", nullptr },
    { 1, "1", nullptr },
    { 0, "0", nullptr },
    { 0, nullptr, nullptr },
};

// A fixed table rather than iswspace, whose answer outside ASCII depends on the C locale.
bool is_space(wchar_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Only '0' to '9': a digit's value is taken as its code minus '0'.
bool is_digit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

const wchar_t* skip_spaces(const wchar_t* first, const wchar_t* last)
{
    while (first != last && is_space(*first))
        ++first;
    return first;
}

// Leading blanks are not skipped: when first already stands on one, the token comes out empty and
// first itself is returned, so a caller that loops must call skip_spaces in between.
const wchar_t* read_token(std::wstring& token, const wchar_t* first, const wchar_t* last)
{
    token.clear();
    const wchar_t* p = first;
    while (p != last && !is_space(*p))
        ++p;
    token.append(first, p);
    return p;
}

namespace {

template<typename... Args>
FormattedNumber format(const char* pattern, Args... args)
{
    FormattedNumber number;
    int length = std::snprintf(number.text, sizeof number.text, pattern, args...);
    // The buffer holds every double in "%f"; clip anyway rather than trust that.
    if (length < 0)
        length = 0;
    // snprintf returns the length the whole text would have needed, which can exceed the buffer.
    // One byte is taken by the terminator, so at most 327 characters count.
    if (length >= int(sizeof number.text))
        length = int(sizeof number.text) - 1;
    number.length = length;
    return number;
}

bool widen_number(const FormattedNumber& number, std::wstring& text)
{
    return widen_text(number.begin(), number.end(), text);
}

}

FormattedNumber format_int(int value)
{
    return format("%d", value);
}

FormattedNumber format_long(long value)
{
    return format("%ld", value);
}

FormattedNumber format_double(double value)
{
    // "%f" writes six decimals and no exponent: 0.5 becomes "0.500000" and 0.0000001 becomes
    // "0.000000".
    return format("%f", value);
}

bool int_to_text(int value, std::wstring& text)
{
    return widen_number(format_int(value), text);
}

bool double_to_text(double value, std::wstring& text)
{
    return widen_number(format_double(value), text);
}

bool bool_to_text(bool value, std::wstring& text)
{
    const char* name = nullptr;
    int length = 0;
    return find_bool_name(value, name, length) && widen_text(name, name + length, text);
}

namespace {

// Steps shared by both scanners: blanks, then an optional sign. Null when nothing follows.
const wchar_t* scan_sign(const wchar_t* first, const wchar_t* last, bool& negative)
{
    negative = false;
    if (first == last)
        return nullptr;
    first = skip_spaces(first, last);
    if (first == last)
        return nullptr;
    // Blanks are skipped before the sign but not after it. In "- 5" the digit loop of the caller
    // meets the blank at once, and the scan returns null.
    if (*first == L'-' || *first == L'+') {
        negative = *first == L'-';
        ++first;
        if (first == last)
            return nullptr;
    }
    return first;
}

}

const wchar_t* scan_int(const wchar_t* first, const wchar_t* last, int& value)
{
    bool negative = false;
    const wchar_t* p = scan_sign(first, last, negative);
    if (!p)
        return nullptr;
    const wchar_t* digits = p;
    // Unsigned arithmetic: an overlong number wraps around instead of overflowing a signed int.
    uint32_t number = 0;
    for (; p != last && is_digit(*p); ++p)
        number = number * 10u + uint32_t(*p - L'0');
    // Negating the unsigned number also covers the lowest int: 2147483648 negated modulo 2^32 is
    // itself, and converts to -2147483648.
    if (negative)
        number = 0u - number;
    // The value is stored before the digits are checked: "abc" sets it to 0 and returns null,
    // while empty or blank text returns earlier and leaves it alone.
    value = int32_t(number);
    return p == digits ? nullptr : p;
}

const wchar_t* parse_int(int& value, const wchar_t* first, const wchar_t* last)
{
    return scan_int(first, last, value);
}

const wchar_t* scan_double(const wchar_t* first, const wchar_t* last, double& value)
{
    bool negative = false;
    const wchar_t* p = scan_sign(first, last, negative);
    if (!p)
        return nullptr;
    bool any_digit = false;
    double number = 0;
    for (; p != last && is_digit(*p); ++p) {
        number = number * 10 + (*p - L'0');
        any_digit = true;
    }
    if (p != last && *p == L'.') {
        ++p;
        double scale = 0.1;
        for (; p != last && is_digit(*p); ++p) {
            // Each digit weighs a tenth of the one before it: "2.35" adds 3 * 0.1 and then 5 *
            // 0.01 to 2.
            number += (*p - L'0') * scale;
            scale *= 0.1;
            // Digits on either side of the point are enough, so "5." and ".5" are numbers and a
            // lone "." is not.
            any_digit = true;
        }
    }
    if (p != last && (*p == L'e' || *p == L'E')) {
        int exponent = 0;
        // scan_int reads the exponent with its own sign: "1.5e-3" gives 1.5 times 10 to the power
        // -3. An "e" with no number behind it rejects the whole text, so "2em" returns null rather
        // than 2, and value stays unchanged.
        const wchar_t* after = scan_int(p + 1, last, exponent);
        if (!after)
            return nullptr;
        number *= std::pow(10.0, exponent);
        p = after;
    }
    value = negative ? -number : number;
    return any_digit ? p : nullptr;
}

const wchar_t* parse_double(double& value, const wchar_t* first, const wchar_t* last)
{
    return scan_double(first, last, value);
}

bool multibyte_to_wide(const char* text, int count, std::wstring& wide)
{
    // The Windows call returns 0 both for a failure and for a count of zero, so empty text is
    // settled here as a success. This also keeps a count of -1, which would mean text up to a
    // terminator, from reaching the call.
    if (count <= 0) {
        wide.clear();
        return true;
    }
    // One wide character per byte is enough room, since a character of several bytes gives fewer
    // units than it has bytes.
    std::vector<wchar_t> buffer(static_cast<size_t>(count));
    int converted = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, count, buffer.data(), count);
    if (converted <= 0)
        return false;
    wide.assign(buffer.data(), size_t(converted));
    return true;
}

bool wide_to_multibyte(const wchar_t* text, int count, std::string& narrow)
{
    if (count <= 0) {
        narrow.clear();
        return true;
    }
    std::vector<char> buffer(static_cast<size_t>(count));
    // With both last arguments null, a character that the code page lacks becomes the system's
    // default character and is not reported as a failure.
    int converted = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, text, count, buffer.data(), count, nullptr, nullptr);
    if (converted <= 0)
        return false;
    narrow.assign(buffer.data(), size_t(converted));
    return true;
}

bool widen_text(const char* first, const char* last, std::wstring& wide)
{
    return multibyte_to_wide(first, int(last - first), wide);
}

bool narrow_text(const wchar_t* first, const wchar_t* last, std::string& narrow)
{
    return wide_to_multibyte(first, int(last - first), narrow);
}

bool text_to_wide(const std::string& text, std::wstring& wide)
{
    return multibyte_to_wide(text.data(), int(text.size()), wide);
}

bool text_to_narrow(const std::wstring& text, std::string& narrow)
{
    return wide_to_multibyte(text.data(), int(text.size()), narrow);
}

std::wstring& operator<<(std::wstring& s, const wchar_t* text)
{
    return s.append(text);
}

std::wstring& operator<<(std::wstring& s, const std::wstring& text)
{
    return s.append(text);
}

std::wstring& operator<<(std::wstring& s, const char* text)
{
    std::wstring wide;
    // The conversion replaces its output instead of appending, so it goes to a local string first.
    // When it fails, s gains nothing and the chain of << goes on.
    if (widen_text(text, text + std::strlen(text), wide))
        s.append(wide);
    return s;
}

std::wstring& operator<<(std::wstring& s, const std::string& text)
{
    std::wstring wide;
    if (text_to_wide(text, wide))
        s.append(wide);
    return s;
}

namespace {

std::wstring& append_number(std::wstring& s, const FormattedNumber& number)
{
    std::wstring wide;
    if (widen_number(number, wide))
        s.append(wide);
    return s;
}

}

std::wstring& operator<<(std::wstring& s, int value)
{
    return append_number(s, format_int(value));
}

std::wstring& operator<<(std::wstring& s, unsigned value)
{
    return append_number(s, format("%u", value));
}

std::wstring& operator<<(std::wstring& s, long value)
{
    return append_number(s, format_long(value));
}

std::wstring& operator<<(std::wstring& s, unsigned long value)
{
    return append_number(s, format("%lu", value));
}

std::string& operator<<(std::string& s, int value)
{
    FormattedNumber number = format_int(value);
    return s.append(number.begin(), number.end());
}

std::string& operator<<(std::string& s, const std::wstring& text)
{
    std::string narrow;
    if (text_to_narrow(text, narrow))
        s.append(narrow);
    return s;
}

std::wstring operator+(const std::wstring& s, wchar_t c)
{
    std::wstring result(s);
    result.push_back(c);
    return result;
}

bool operator==(const std::wstring& s, const wchar_t* text)
{
    return s.compare(text) == 0;
}

std::wstring to_lower(const std::wstring& text)
{
    std::wstring result(text);
    // The call changes the characters in place by count and needs no terminator, so the length
    // stays the same.
    if (!result.empty())
        CharLowerBuffW(result.data(), DWORD(result.size()));
    return result;
}

std::wstring to_upper(const std::wstring& text)
{
    std::wstring result(text);
    if (!result.empty())
        CharUpperBuffW(result.data(), DWORD(result.size()));
    return result;
}

std::wstring replace_all(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement)
{
    // An empty pattern would match again at every resume point and never end.
    if (pattern.empty())
        return text;
    std::wstring result(text);
    size_t at = 0;
    while ((at = result.find(pattern, at)) != std::wstring::npos) {
        result.replace(at, pattern.size(), replacement);
        // The search resumes behind the inserted text, so a replacement that contains the pattern
        // is not replaced again: "a" to "aa" turns "aba" into "aabaa".
        at += replacement.size();
    }
    return result;
}

double clamp(double x, double lo, double hi)
{
    // NaN fails both comparisons and is returned as it came.
    if (x < lo)
        return lo;
    if (x > hi)
        return hi;
    return x;
}

bool find_bool_name(bool value, const char*& name, int& length)
{
    for (const NamedValue* row = bool_names; row->name; ++row) {
        // Just the low byte of the row's value counts. It has to equal 1 for true here, whereas
        // parse_bool takes any nonzero byte as true.
        if ((row->value & 0xFF) == int(value)) {
            name = row->name;
            length = int(std::strlen(row->name));
            return true;
        }
    }
    return false;
}

const wchar_t* parse_bool(const wchar_t* first, const wchar_t* last, bool& value)
{
    // The whole range has to equal a name exactly. Unlike the number scanners, this skips no
    // blanks and accepts no rest, so " true" and "tRue" return null and leave value unchanged.
    std::wstring text(first, last);
    for (const NamedValue* row = bool_names; row->name; ++row) {
        std::wstring name;
        // A row with a wide name is compared by that name; otherwise the 8-bit name is widened on
        // each call, and a row that cannot be widened is passed over.
        if (row->wide_name)
            name = row->wide_name;
        else if (!text_to_wide(row->name, name))
            continue;
        if (name == text) {
            value = (row->value & 0xFF) != 0;
            return last;
        }
    }
    return nullptr;
}

bool text_to_string(const std::wstring& text, std::wstring& value)
{
    value = text;
    return true;
}

bool text_to_int(const std::wstring& text, int& value)
{
    // Only a leading number is needed: "12px" gives 12 and "3.7" gives 3.
    return parse_int(value, text.data(), text.data() + text.size()) != nullptr;
}

bool text_to_double(const std::wstring& text, double& value)
{
    return parse_double(value, text.data(), text.data() + text.size()) != nullptr;
}

bool text_to_bool(const std::wstring& text, bool& value)
{
    return parse_bool(text.data(), text.data() + text.size(), value) != nullptr;
}
