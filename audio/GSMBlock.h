#pragma once
#include "base/ByteBuffer.h"

// GSM 6.10 data travels as whole 65-byte blocks in a plain buffer.
inline bool is_empty(const ByteBuffer& block) { return block.length() == 0; }
