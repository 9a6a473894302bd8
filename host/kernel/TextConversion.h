#pragma once
// UTF-16 code units (one per wchar_t) to and from UTF-8, for host file names, process arguments
// and the UTF-8 code page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cehost {

// Decodes one UTF-8 sequence at `p` (before `end`) into `code_point`; returns its length in bytes,
// or 0 for a malformed, overlong or surrogate sequence.
size_t decode_utf8(const unsigned char* p, const unsigned char* end, uint32_t& code_point);

// Surrogate pairs are joined; a lone surrogate makes the conversion fail.
bool utf16_to_utf8(std::wstring_view text, std::string& out);

// As above, with a lone surrogate written as U+FFFD.
std::string utf16_to_utf8_lossy(std::wstring_view text);

// Characters beyond the basic plane become surrogate pairs; a malformed byte makes it fail.
bool utf8_to_utf16(std::string_view text, std::wstring& out);

inline bool is_high_surrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool is_low_surrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}
