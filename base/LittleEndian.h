#pragma once
// Numbers stored least significant byte first, as WAV headers, PCM blocks, zip headers, BMP headers
// and skins hold them. Each goes byte by byte, so an address may be odd and the machine's own byte
// order does not matter; the bytes may be char or uint8_t.
#include <cstdint>
#include <type_traits>

template <typename Byte>
concept LittleEndianByte = std::is_integral_v<Byte> && sizeof(Byte) == 1;

template <LittleEndianByte Byte>
uint16_t read_u16le(const Byte* p)
{
    return static_cast<uint16_t>(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}

template <LittleEndianByte Byte>
int16_t read_s16le(const Byte* p)
{
    return static_cast<int16_t>(read_u16le(p));
}

template <LittleEndianByte Byte>
uint32_t read_u32le(const Byte* p)
{
    return read_u16le(p) | static_cast<uint32_t>(read_u16le(p + 2)) << 16;
}

template <LittleEndianByte Byte>
void write_u16le(Byte* p, uint16_t value)
{
    p[0] = static_cast<Byte>(value);
    p[1] = static_cast<Byte>(value >> 8);
}

template <LittleEndianByte Byte>
void write_s16le(Byte* p, int value)
{
    write_u16le(p, static_cast<uint16_t>(value));
}

template <LittleEndianByte Byte>
void write_u32le(Byte* p, uint32_t value)
{
    write_u16le(p, static_cast<uint16_t>(value));
    write_u16le(p + 2, static_cast<uint16_t>(value >> 16));
}
