#pragma once
// Text files in either encoding: UTF-16LE when the text begins with FF FE and has an even
// number of bytes (2 or more), else 8-bit text in the ANSI code page.
#include "base/ByteStream.h"

#include <string>

// Reads at most max_bytes from the reader's position. True when the text was UTF-16LE (wide
// holds it, without the mark); false when it was 8-bit (narrow holds it) or nothing was read.
// A short read leaves the output unchanged.
bool read_text(ByteReader& reader, std::string& narrow, std::wstring& wide, int max_bytes);
std::wstring read_wide_text(ByteReader& reader, int max_bytes);
std::string read_narrow_text(ByteReader& reader, int max_bytes);
