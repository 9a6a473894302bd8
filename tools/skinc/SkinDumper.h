#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes any skin file as source text: the header, the lists, and every form, control and global
// section with its records, in name order, so that a source in that order comes back unchanged.
// False, with a reason, when the bytes are no skin the reader would load.
bool dump_skin(const std::vector<uint8_t>& bytes, std::string& text, std::string& error);
