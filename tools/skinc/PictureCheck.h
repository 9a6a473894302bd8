#pragma once
#include <string>
#include <vector>

#include "tools/skinc/SkinSource.h"

// False, with "file:line: what", when a listed image would not load at scale 1 from any of the
// folders: no file of its name, looked up as the device does, or only a PNG it cannot decode.
bool check_picture_files(const SkinSource& skin, const std::vector<std::string>& dirs, std::string& error);
