#pragma once
#include <string>
#include <vector>

#include "tools/skinc/SkinSource.h"

// False, with "file:line: what", when a listed image has no file in any of the folders.
bool check_picture_files(const SkinSource& skin, const std::vector<std::string>& dirs, std::string& error);
