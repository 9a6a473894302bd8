#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/skin/SkinBytes.h"
#include "gui/skin/SkinHeader.h"
#include "gui/skin/SkinRecords.h"
#include "gui/skin/SkinTreeNode.h"

// The bytes of one skin file and the lookups that run straight on them. Nothing here trusts the
// file: offsets outside the data, unterminated strings, reversed arrays and cyclic trees read as
// missing nodes or records, never as a crash or an endless walk.
class SkinFile {
public:
    // Takes the data; false, leaving the file not loaded, when the header fails its test or the
    // name list does not lie inside the data.
    bool load(std::vector<uint8_t> data);
    bool is_loaded() const { return loaded; }

    const SkinHeader& header() const { return head; }
    const SkinBytes& bytes() const { return view; }
    const std::vector<std::wstring>& picture_names() const { return pictures; }
    const std::vector<std::wstring>& font_descriptions() const { return fonts; }

    // A binary-search descent by name through a tree of 60-byte nodes (control and global trees).
    bool find_tree_node(uint32_t root, const std::wstring& name, SkinTreeNode& node) const;
    // Every node of a tree in pre-order (node, left subtree, right subtree). A node reached a
    // second time (a child pointing back up, or two parents sharing it) ends the walk.
    void walk(uint32_t root, bool form, const std::function<void(const SkinTreeNode&)>& visit) const;

    // The offset of the record named `key` in one of the node's sorted arrays.
    bool find_record(const SkinTreeNode& node, RecordKind kind, const std::wstring& key, uint64_t& at) const;

    bool string_at(uint64_t offset, std::wstring& text) const { return view.string_at(offset, text); }
    bool pair_at(const SkinTreeNode& node, uint32_t index, std::wstring& control, std::wstring& kind) const;

    // Typed records, as stored (unscaled). Each is false, leaving its output alone, when the node
    // has no such record; a picture or font number outside the lists is no record either.
    bool get_integer(const SkinTreeNode& node, const std::wstring& key, int& value) const;
    bool get_point(const SkinTreeNode& node, const std::wstring& key, int& x, int& y) const;
    bool get_string(const SkinTreeNode& node, const std::wstring& key, std::wstring& value) const;
    bool get_color(const SkinTreeNode& node, const std::wstring& key, std::array<uint8_t, 4>& rgba) const;
    bool get_picture(const SkinTreeNode& node, const std::wstring& key, PictureNode& picture) const;
    bool get_font(const SkinTreeNode& node, const std::wstring& key, uint32_t& font) const;

    // The variant of a form that fits: every form-tree node whose name begins with the form name,
    // sized by its "Size" times the scale, measured against the work area (or the screen when its
    // "Fullscreen" is set) and filtered by its "Devices"; the widest wins, then the tallest, the last
    // of equals in pre-order. Writes the search to `report`. 0 when none fits.
    uint32_t collect_variants(const std::wstring& form, int scale, SkinVariantSize work_area,
        SkinVariantSize screen, bool smartphone, std::wstring& report) const;

private:
    std::vector<uint8_t> data;
    SkinBytes view;
    SkinHeader head;
    std::vector<std::wstring> pictures;
    std::vector<std::wstring> fonts;
    bool loaded { false };
};
