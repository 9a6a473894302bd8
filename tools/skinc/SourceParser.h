#pragma once
#include <string>

#include "tools/skinc/SkinSource.h"

// Reads a skin source. On a fault, `error` is "file:line: what is wrong" and the result is false.
bool parse_skin_source(const std::string& text, const std::string& file, SkinSource& skin, std::string& error);
