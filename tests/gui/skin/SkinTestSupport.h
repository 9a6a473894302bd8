#pragma once
// Skins for these tests are written as sources and compiled by the skin compiler in process.
#include "gui/skin/SkinFile.h"
#include "tools/skinc/SkinWriter.h"
#include "tools/skinc/SourceParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<uint8_t> compile_skin(const std::string& source)
{
    SkinSource skin;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(parse_skin_source(source, "test.skinsrc", skin, error) && write_skin(skin, bytes, error)) << error;
    return bytes;
}

inline void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

inline void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// The node of a control (or, with an empty control, of the form variant) by name, found by walking.
inline SkinTreeNode node_named(const SkinFile& file, const std::wstring& form, const std::wstring& control)
{
    SkinTreeNode result;
    file.walk(file.header().form_root, true, [&](const SkinTreeNode& node) {
        std::wstring name;
        if (!file.string_at(node.name, name) || name != form)
            return;
        if (control.empty())
            result = node;
        else
            EXPECT_TRUE(file.find_tree_node(node.control_root, control, result));
    });
    return result;
}
