#pragma once
// Conversions between the program's UTF-16 text and the host's UTF-8.
#include <windows.h>

#include <string>

namespace cehost::user {

std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const std::string& text);
std::wstring text_or_empty(LPCWSTR text);
bool equal_ignoring_case(const std::wstring& a, const std::wstring& b);

}
