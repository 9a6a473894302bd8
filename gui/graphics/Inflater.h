#pragma once

#include <cstddef>
#include <cstdint>

class ByteSink;

// Inflates a zlib stream (deflate blocks behind the two-byte zlib header) straight into the sink's
// put_byte. Neither the header check value nor the Adler-32 sum is verified. Returns true after
// the final block; false for a malformed or truncated stream and when the sink refuses a byte,
// in which case the sink keeps what it received so far.
bool inflate_zlib(const uint8_t* data, size_t length, ByteSink& sink);
