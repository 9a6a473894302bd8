#pragma once
#include <string>

// Skin texts are UTF-16 code units, one per wchar_t; sources and dumps are UTF-8.

// False on bytes that are not UTF-8; characters beyond U+FFFF become surrogate pairs.
bool utf8_to_units(const std::string& bytes, std::wstring& units);
// Paired surrogates become one character. Callers escape lone surrogates before, as UTF-8 has no
// form for them.
std::string units_to_utf8(const std::wstring& units);
