// Any bytes as a skin file: loading, the scale choice, the variant search, every lookup and the
// parse of the listed font descriptions must stay inside the data and end.
#include "gui/graphics/FontDesc.h"
#include "gui/graphics/FontRep.h"
#include "gui/skin/SkinFile.h"

#include <cstddef>
#include <cstdint>

namespace {

// Asks the node for every key through every typed getter, whatever the value really is, so
// mismatches are tried as well as hits. The results are dropped, because only the reading itself
// is under test.
void read_node(const SkinFile& file, const SkinTreeNode& node)
{
    static const wchar_t* keys[] = { L"", L"Size", L"Devices", L"Fullscreen", L"A", L"zz" };
    for (const wchar_t* key : keys) {
        int value = 0;
        int x = 0;
        std::wstring text;
        std::array<uint8_t, 4> rgba {};
        PictureNode picture;
        uint32_t font = 0;
        file.get_integer(node, key, value);
        file.get_point(node, key, x, value);
        file.get_string(node, key, text);
        file.get_color(node, key, rgba);
        file.get_picture(node, key, picture);
        file.get_font(node, key, font);
    }
    // The cap of 64 bounds the work for one node however large pair_count is: a count of 3 reads
    // indexes 0 to 2, a count of 1000 stops after index 63.
    for (uint32_t i = 0; i < node.pair_count && i < 64; ++i) {
        std::wstring control;
        std::wstring kind;
        file.pair_at(node, i, control, kind);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SkinFile file;
    if (!file.load(std::vector<uint8_t>(data, data + size)))
        return 0;
    // Must come before the fonts and the variant search, which both use the chosen scale.
    int scale = 1;
    SkinVariantSize design;
    choose_skin_scale(file.header(), 240, 320, scale, design);
    for (const std::wstring& description : file.font_descriptions()) {
        FontDesc desc(scale);
        desc.parse(description);
        font_log_height(desc.height, desc.scale);
    }
    std::wstring report;
    file.collect_variants(L"Form", scale, { 240, 268 }, { 240, 320 }, false, report);
    // Each form starts a second walk and a name search from its own control_root, so links between
    // nodes are followed at both levels.
    file.walk(file.header().form_root, true, [&](const SkinTreeNode& form) {
        read_node(file, form);
        file.walk(form.control_root, false, [&](const SkinTreeNode& control) { read_node(file, control); });
        SkinTreeNode found;
        file.find_tree_node(form.control_root, L"btn", found);
    });
    file.walk(file.header().global_root, false, [&](const SkinTreeNode& global) { read_node(file, global); });
    SkinTreeNode found;
    file.find_tree_node(file.header().global_root, L"KindScroll", found);
    return 0;
}
