#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/skin/SkinHeader.h"
#include "gui/skin/SkinTreeNode.h"

// A skin as its text source describes it, with the source line of everything that can be wrong.
struct SourceRecord {
    RecordKind kind { RecordKind::integer };
    std::wstring key;
    int line { 0 };
    int32_t integer { 0 };
    int16_t x { 0 };
    int16_t y { 0 };
    std::wstring text;
    std::array<uint8_t, 4> rgba {};
    std::array<uint16_t, 8> points {};
    bool stretch { false };
    // The picture or font as the source names it, and its number in the list.
    std::wstring reference;
    uint32_t index { 0 };
};

struct SourcePair {
    std::wstring control;
    std::wstring kind;
    int line { 0 };
};

struct SourceNode {
    std::wstring name;
    int line { 0 };
    std::vector<SourceRecord> records;
    std::vector<SourceNode> controls;
    std::vector<SourcePair> pairs;
};

struct SourceText {
    std::wstring text;
    int line { 0 };
};

struct SkinSource {
    std::string file;
    SourceText name;
    SourceText devices;
    std::vector<SkinVariantSize> design_sizes;
    std::vector<SourceText> pictures;
    std::vector<SourceText> fonts;
    std::vector<SourceNode> forms;
    std::vector<SourceNode> globals;
};
