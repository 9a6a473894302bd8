#pragma once
// UTF-8 in the six-byte scheme of RFC 2279. Text is taken one UTF-16 code unit at a time, so a
// surrogate pair becomes two three-byte forms, and decoded values keep their low 16 bits.
#include "base/ByteBuffer.h"

#include <cstdint>
#include <string>

// Bytes of the form of value; 0 for values of 0x80000000 and above, which have none.
int utf8_length(uint32_t value);
// Writes the form to output, which has room for 6 bytes; returns its length.
int utf8_encode(uint32_t value, BYTE* output);
ByteBuffer to_utf8(const std::wstring& text);
// Ends without a report at the first byte that does not fit.
std::wstring from_utf8(const BYTE* bytes, int count);
