#pragma once
#include <array>
#include <cstdint>

#include "gui/skin/SkinBytes.h"

// The kinds of record a node holds, in the order of their arrays in the node.
enum class RecordKind { integer, point, string, picture, color, font };
constexpr int record_kind_count = 6;

uint32_t record_size(RecordKind kind);

// One node of a skin tree, decoded. Nodes of the form tree carry the root of their control tree and
// the table of their automatic controls.
struct SkinTreeNode {
    static constexpr uint32_t size = 60;
    static constexpr uint32_t form_size = 68;
    static constexpr uint32_t pair_size = 4;

    struct Range {
        uint32_t begin { 0 };
        uint32_t end { 0 };
    };

    uint32_t offset { 0 };
    uint32_t left { 0 };
    uint32_t right { 0 };
    uint32_t name { 0 };
    std::array<Range, record_kind_count> arrays {};
    uint32_t control_root { 0 };
    uint32_t pair_count { 0 };

    // False when the node does not lie inside the data. A pair table that runs outside counts as
    // empty; so does a negative pair count.
    static bool read(const SkinBytes& bytes, uint32_t offset, bool form, SkinTreeNode& node);

    // The number of whole records of a kind whose array lies inside the data; 0 for a reversed or
    // outlying range.
    uint32_t record_count(const SkinBytes& bytes, RecordKind kind) const;
    uint64_t record_at(RecordKind kind, uint32_t index) const
    {
        return arrays[static_cast<int>(kind)].begin + static_cast<uint64_t>(index) * record_size(kind);
    }
    uint64_t pair_at(uint32_t index) const { return uint64_t { offset } + form_size + uint64_t { index } * pair_size; }
};
