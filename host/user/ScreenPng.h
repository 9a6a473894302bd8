#pragma once
// The device screen as PNG bytes, for the test driver's screenshots and the screenshot file.
#include <cstdint>
#include <string>
#include <vector>

namespace cehost::user {

// 0x00RRGGBB pixels, width x height, top row first, as 8-bit RGB rows in stored deflate blocks: no
// compressor needed.
std::string encode_png(const std::vector<uint32_t>& pixels, int width, int height);

}
