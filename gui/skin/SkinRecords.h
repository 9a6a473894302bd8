#pragma once
#include <array>
#include <cstdint>

#include "gui/skin/SkinBytes.h"

// The typed records of a skin node, decoded from their fixed little-endian layouts. Names and texts
// are 16-bit offsets of strings in the first 64 KiB of the file.

struct IntegerNode {
    static constexpr uint32_t size = 8;
    uint16_t name { 0 };
    int32_t value { 0 };
    static IntegerNode read(const SkinBytes& b, uint64_t at) { return { b.u16(at), b.i32(at + 4) }; }
};

struct PointNode {
    static constexpr uint32_t size = 6;
    uint16_t name { 0 };
    int16_t x { 0 };
    int16_t y { 0 };
    static PointNode read(const SkinBytes& b, uint64_t at) { return { b.u16(at), b.i16(at + 2), b.i16(at + 4) }; }
};

struct StringNode {
    static constexpr uint32_t size = 4;
    uint16_t name { 0 };
    uint16_t value { 0 };
    static StringNode read(const SkinBytes& b, uint64_t at) { return { b.u16(at), b.u16(at + 2) }; }
};

struct ColorNode {
    static constexpr uint32_t size = 6;
    uint16_t name { 0 };
    std::array<uint8_t, 4> rgba {};
    static ColorNode read(const SkinBytes& b, uint64_t at)
    {
        return { b.u16(at), { b.u8(at + 2), b.u8(at + 3), b.u8(at + 4), b.u8(at + 5) } };
    }
};

struct PictureNode {
    static constexpr uint32_t size = 20;
    struct Corner {
        uint16_t x { 0 };
        uint16_t y { 0 };
    };
    uint16_t name { 0 };
    // Origin, inner border corner, inner far corner, outer corner.
    std::array<Corner, 4> points {};
    uint8_t picture { 0 };
    bool stretch { false };
    static PictureNode read(const SkinBytes& b, uint64_t at)
    {
        PictureNode node;
        node.name = b.u16(at);
        for (uint64_t i = 0; i < 4; ++i)
            node.points[i] = { b.u16(at + 2 + 4 * i), b.u16(at + 4 + 4 * i) };
        node.picture = b.u8(at + 18);
        node.stretch = b.u8(at + 19) != 0;
        return node;
    }
};

struct FontNode {
    static constexpr uint32_t size = 8;
    uint16_t name { 0 };
    uint32_t font { 0 };
    static FontNode read(const SkinBytes& b, uint64_t at) { return { b.u16(at), b.u32(at + 4) }; }
};
