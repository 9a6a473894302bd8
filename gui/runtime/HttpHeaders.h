#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Reading a response's raw header block: its NUL-separated lines, the status line first. The text
// comes from the network, so every read stays inside the given length and every number is checked.

// Calls on_header for every later line of the form "Name: value", the name lower-cased; other
// lines are skipped. True when the status line carries a three-digit code that begins with 2.
bool read_raw_headers(const wchar_t* text, size_t length,
                      const std::function<void(const std::wstring& name, const std::wstring& value)>& on_header);

// Decimal digits only, within int.
bool parse_content_length(const std::wstring& value, int& length);

// "bytes first-last/total" with first <= last < total.
bool parse_content_range(const std::wstring& value, int& first, int& last, int& total);
