#pragma once
// Sample and header fields in the little-endian byte order of WAV files and PCM blocks.
#include <cstdint>

inline uint16_t read_u16le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t read_s16le(const uint8_t* p) { return static_cast<int16_t>(read_u16le(p)); }
inline uint32_t read_u32le(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void write_u16le(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void write_s16le(uint8_t* p, int value) { write_u16le(p, static_cast<uint16_t>(value)); }
inline void write_u32le(uint8_t* p, uint32_t value)
{
    write_u16le(p, static_cast<uint16_t>(value));
    write_u16le(p + 2, static_cast<uint16_t>(value >> 16));
}
