#pragma once
#include "base/ByteBuffer.h"

// Bytes that begin with an MPEG audio frame header, padded so the decoder can see the next header.
struct MP3Block {
    ByteBuffer data;
    int frame_length {};
};

inline bool is_empty(const MP3Block& block) { return block.data.length() == 0; }
