#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/skinc/SkinSource.h"

// Lays a parsed skin out in the binary format: header, the strings that 16-bit offsets name (all
// within the first 64 KiB), the other names, the name list, the sorted record arrays, then the trees,
// each a binary search tree balanced from its sorted names. False, with "file:line: what", when the
// skin cannot be laid out so that the reader can use it.
bool write_skin(const SkinSource& skin, std::vector<uint8_t>& bytes, std::string& error);
