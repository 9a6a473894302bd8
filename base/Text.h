#pragma once
// Text of the system is UTF-16 in std::wstring, one code unit per wchar_t; 8-bit text is in the
// device's ANSI code page and appears only where numbers are formatted or files hold 8-bit text.
#include "base/NamedValue.h"
#include "base/ScopedPointer.h"

#include <string>

bool is_space(wchar_t c);
bool is_digit(wchar_t c);
const wchar_t* skip_spaces(const wchar_t* first, const wchar_t* last);
// Clears token and fills it with the characters up to the first space or last.
const wchar_t* read_token(std::wstring& token, const wchar_t* first, const wchar_t* last);

// A number formatted as 8-bit text, on the stack. Room for any double in "%f".
struct FormattedNumber {
    char text[328] {};
    int length { 0 };

    const char* begin() const { return text; }
    const char* end() const { return text + length; }
};

FormattedNumber format_int(int value);
FormattedNumber format_long(long value);
FormattedNumber format_double(double value);
bool int_to_text(int value, std::wstring& text);
bool double_to_text(double value, std::wstring& text);
bool bool_to_text(bool value, std::wstring& text);

// Each returns the position after the number, or null when no digit was read.
const wchar_t* scan_int(const wchar_t* first, const wchar_t* last, int& value);
const wchar_t* scan_double(const wchar_t* first, const wchar_t* last, double& value);
const wchar_t* parse_int(int& value, const wchar_t* first, const wchar_t* last);
const wchar_t* parse_double(double& value, const wchar_t* first, const wchar_t* last);

// Conversions through the ANSI code page; a failure leaves the output unchanged.
bool multibyte_to_wide(const char* text, int count, std::wstring& wide);
bool wide_to_multibyte(const wchar_t* text, int count, std::string& narrow);
bool widen_text(const char* first, const char* last, std::wstring& wide);
bool narrow_text(const wchar_t* first, const wchar_t* last, std::string& narrow);
bool text_to_wide(const std::string& text, std::wstring& wide);
bool text_to_narrow(const std::wstring& text, std::string& narrow);

// String builders. The unsigned and long forms keep DWORD and size_t from being ambiguous.
std::wstring& operator<<(std::wstring& s, const wchar_t* text);
std::wstring& operator<<(std::wstring& s, const std::wstring& text);
std::wstring& operator<<(std::wstring& s, const char* text);
std::wstring& operator<<(std::wstring& s, const std::string& text);
std::wstring& operator<<(std::wstring& s, int value);
std::wstring& operator<<(std::wstring& s, unsigned value);
std::wstring& operator<<(std::wstring& s, long value);
std::wstring& operator<<(std::wstring& s, unsigned long value);
std::string& operator<<(std::string& s, int value);
std::string& operator<<(std::string& s, const std::wstring& text);

std::wstring operator+(const std::wstring& s, wchar_t c);
bool operator==(const std::wstring& s, const wchar_t* text);

std::wstring to_lower(const std::wstring& text);
std::wstring to_upper(const std::wstring& text);
std::wstring replace_all(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement);
double clamp(double x, double lo, double hi);

bool find_bool_name(bool value, const char*& name, int& length);
const wchar_t* parse_bool(const wchar_t* first, const wchar_t* last, bool& value);
bool text_to_string(const std::wstring& text, std::wstring& value);
bool text_to_int(const std::wstring& text, int& value);
bool text_to_double(const std::wstring& text, double& value);
bool text_to_bool(const std::wstring& text, bool& value);
