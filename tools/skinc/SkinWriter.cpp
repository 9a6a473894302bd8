/*
 * Builds the binary skin in one growing byte vector, where everything is named by its offset from
 * the start. Whatever is referred to is therefore written before what refers to it: strings, then
 * record arrays, then tree nodes, with children ahead of their parents. The header is reserved
 * first, and its offsets are filled in as the parts find their places. Two maps carry results from
 * step to step: the offset of each text, and the array ranges of each node, keyed by the node's
 * address.
 */
#include "tools/skinc/SkinWriter.h"

#include <algorithm>
#include <map>

#include "base/LittleEndian.h"
#include "gui/skin/SkinRecords.h"
#include "tools/skinc/Utf.h"

namespace {

// Works on its own copy of the skin, since it sorts the nodes. One object serves one run, which
// moves the finished bytes out.
class Layout {
public:
    // The bytes depend on the names alone, not on the order of the source.
    explicit Layout(const SkinSource& source) : skin(source)
    {
        // The sorting is done before any node's address is used as a key in arrays; a later sort
        // would move nodes away from their entries.
        auto by_name = [](const SourceNode& a, const SourceNode& b) { return a.name < b.name; };
        std::sort(skin.forms.begin(), skin.forms.end(), by_name);
        std::sort(skin.globals.begin(), skin.globals.end(), by_name);
        for (SourceNode& form : skin.forms)
            std::sort(form.controls.begin(), form.controls.end(), by_name);
    }
    bool run(std::vector<uint8_t>& bytes);
    std::string error;

private:
    bool fail(int line, const std::string& what)
    {
        error = skin.file + ":" + std::to_string(line) + ": " + what;
        return false;
    }
    // Pads with zeros up to a multiple of to: a size of 13 becomes 16 for 4, and 16 stays.
    void align(size_t to)
    {
        while (out.size() % to)
            out.push_back(0);
    }
    // Both writers take an offset, not a pointer, because out may move whenever it grows. The
    // bytes must exist already, and put16 keeps only the low 16 bits, so callers must pass values
    // that fit.
    void put16(size_t at, uint32_t v) { write_u16le(out.data() + at, static_cast<uint16_t>(v)); }
    void put32(size_t at, uint32_t v) { write_u32le(out.data() + at, v); }
    // Returns the offset of the first new byte. The new bytes are zero, and other code counts on
    // that for string ends, padding and unused fields.
    size_t grow(size_t count)
    {
        const size_t at = out.size();
        out.resize(at + count, 0);
        return at;
    }
    // The extra unit is the closing NUL, left by the zero fill. A two-letter text placed at 100
    // takes bytes 100 to 105.
    uint32_t append_string(const std::wstring& text)
    {
        align(2);
        const size_t at = grow(2 * (text.size() + 1));
        for (size_t i = 0; i < text.size(); ++i)
            put16(at + 2 * i, static_cast<uint16_t>(text[i]));
        return static_cast<uint32_t>(at);
    }
    // emplace leaves an existing entry alone, so a repeated text is stored once and keeps its
    // first line.
    void short_string(const std::wstring& text, int line)
    {
        pool.emplace(text, line);
    }
    void collect(const SourceNode& node);
    void write_header();
    void write_arrays(const SourceNode& node);
    uint32_t write_tree(std::vector<const SourceNode*>& nodes, size_t lo, size_t hi, bool form);
    uint32_t write_node(const SourceNode& node, bool form);

    SkinSource skin;
    std::vector<uint8_t> out;
    // Strings named by 16-bit offsets, each with the first line that uses it.
    std::map<std::wstring, int> pool;
    // Offset of each text written so far. Node names look here too and share a string that is
    // already in place.
    std::map<std::wstring, uint32_t> placed;
    // Filled by write_arrays and read by write_node, so the nodes in skin must stay where they are
    // between the two.
    std::map<const SourceNode*, std::array<SkinTreeNode::Range, record_kind_count>> arrays;
};

// Takes only texts that are stored as 16-bit offsets: record keys, string values and pair names.
// Node names are left to run, because a node has 32 bits for its name and need not use up the low
// 64 KiB.
void Layout::collect(const SourceNode& node)
{
    for (const SourceRecord& r : node.records) {
        short_string(r.key, r.line);
        if (r.kind == RecordKind::string)
            short_string(r.text, r.line);
    }
    for (const SourcePair& pair : node.pairs) {
        short_string(pair.control, pair.line);
        short_string(pair.kind, pair.line);
    }
    for (const SourceNode& control : node.controls)
        collect(control);
}

// Must run while out is empty, since its fields are written at fixed offsets from byte 0. The two
// texts get no NUL of their own; the zero fill ends them, which relies on the parser's length
// limit.
void Layout::write_header()
{
    grow(SkinHeader::size);
    for (size_t i = 0; i < SkinHeader::magic.size(); ++i)
        put16(2 * i, SkinHeader::magic[i]);
    for (size_t i = 0; i < skin.name.text.size(); ++i)
        put16(SkinHeader::name_offset + 2 * i, static_cast<uint16_t>(skin.name.text[i]));
    for (size_t i = 0; i < skin.devices.text.size(); ++i)
        put16(SkinHeader::devices_offset + 2 * i, static_cast<uint16_t>(skin.devices.text[i]));
    put32(SkinHeader::picture_count_offset, static_cast<uint32_t>(skin.pictures.size()));
    put32(SkinHeader::font_count_offset, static_cast<uint32_t>(skin.fonts.size()));
    for (size_t i = 0; i < skin.design_sizes.size(); ++i) {
        put32(SkinHeader::sizes_offset + SkinHeader::size_record * i, static_cast<uint32_t>(skin.design_sizes[i].width));
        put32(SkinHeader::sizes_offset + SkinHeader::size_record * i + 4, static_cast<uint32_t>(skin.design_sizes[i].height));
    }
}

// Writes the records of one kind next to each other and notes where they begin and end as byte
// offsets, the end being one past the last byte. A kind without records keeps its default range.
// Controls follow after their form.
void Layout::write_arrays(const SourceNode& node)
{
    auto& ranges = arrays[&node];
    for (int k = 0; k < record_kind_count; ++k) {
        const RecordKind kind = static_cast<RecordKind>(k);
        std::vector<const SourceRecord*> records;
        for (const SourceRecord& r : node.records) {
            if (r.kind == kind)
                records.push_back(&r);
        }
        if (records.empty())
            continue;
        // The parser allows a key once per kind in a node, so this order has no ties.
        std::sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->key < b->key; });
        // Integer and font records hold a 32-bit value at byte 4; the other kinds hold nothing
        // wider than 16 bits.
        align(kind == RecordKind::integer || kind == RecordKind::font ? 4 : 2);
        const size_t begin = out.size();
        for (const SourceRecord* r : records) {
            const size_t at = grow(record_size(kind));
            // Throws if the key was never placed, so collect has to visit every node first.
            put16(at, placed.at(r->key));
            switch (kind) {
            case RecordKind::integer:
                put32(at + 4, static_cast<uint32_t>(r->integer));
                break;
            case RecordKind::point:
                put16(at + 2, static_cast<uint16_t>(r->x));
                put16(at + 4, static_cast<uint16_t>(r->y));
                break;
            case RecordKind::string:
                put16(at + 2, placed.at(r->text));
                break;
            case RecordKind::color:
                std::copy(r->rgba.begin(), r->rgba.end(), out.begin() + at + 2);
                break;
            case RecordKind::picture:
                // The eight numbers fill bytes 2 to 17, which puts the picture number at 18 and
                // the stretch flag at 19.
                for (size_t i = 0; i < 8; ++i)
                    put16(at + 2 + 2 * i, r->points[i]);
                // One byte is enough because the parser refuses a picture number above 255.
                out[at + 18] = static_cast<uint8_t>(r->index);
                out[at + 19] = r->stretch ? 1 : 0;
                break;
            case RecordKind::font:
                put32(at + 4, r->index);
                break;
            }
        }
        ranges[k] = { static_cast<uint32_t>(begin), static_cast<uint32_t>(out.size()) };
    }
    for (const SourceNode& control : node.controls)
        write_arrays(control);
}

// Fills in everything but the links to other nodes, at bytes 0, 4 and, in a form, 60; write_tree
// sets those. A form's pairs follow directly after its fixed part.
uint32_t Layout::write_node(const SourceNode& node, bool form)
{
    align(4);
    const size_t at = grow(form ? SkinTreeNode::form_size + SkinTreeNode::pair_size * node.pairs.size() : SkinTreeNode::size);
    put32(at + 8, placed.at(node.name));
    const auto& ranges = arrays.at(&node);
    // Each range takes eight bytes, begin before end: kind 0 at 12 and 16, kind 1 at 20 and 24.
    for (int k = 0; k < record_kind_count; ++k) {
        put32(at + 12 + 8 * k, ranges[k].begin);
        put32(at + 16 + 8 * k, ranges[k].end);
    }
    if (form) {
        put32(at + 64, static_cast<uint32_t>(node.pairs.size()));
        for (size_t i = 0; i < node.pairs.size(); ++i) {
            put16(at + SkinTreeNode::form_size + 4 * i, placed.at(node.pairs[i].control));
            put16(at + SkinTreeNode::form_size + 4 * i + 2, placed.at(node.pairs[i].kind));
        }
    }
    return static_cast<uint32_t>(at);
}

// Writes the nodes from lo up to but not including hi and returns the offset of their root. Zero
// means an empty subtree and cannot be mistaken for a node, as the header lies there.
uint32_t Layout::write_tree(std::vector<const SourceNode*>& nodes, size_t lo, size_t hi, bool form)
{
    if (lo >= hi)
        return 0;
    // The middle name becomes the root, which keeps both sides within one node of each other. Of
    // five nodes, number 2 is the root, with 1 and 4 below it, and 0 and 3 below those.
    const size_t mid = lo + (hi - lo) / 2;
    const uint32_t left = write_tree(nodes, lo, mid, form);
    const uint32_t right = write_tree(nodes, mid + 1, hi, form);
    uint32_t controls = 0;
    if (form) {
        std::vector<const SourceNode*> sorted;
        for (const SourceNode& control : nodes[mid]->controls)
            sorted.push_back(&control);
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
        controls = write_tree(sorted, 0, sorted.size(), false);
    }
    const uint32_t at = write_node(*nodes[mid], form);
    put32(at, left);
    put32(at + 4, right);
    if (form)
        put32(at + 60, controls);
    return at;
}

// The order of the steps matters: strings before arrays, which store their offsets, and arrays
// before trees, which store the ranges.
bool Layout::run(std::vector<uint8_t>& bytes)
{
    write_header();
    for (const SourceNode& form : skin.forms)
        collect(form);
    for (const SourceNode& global : skin.globals)
        collect(global);
    // The map yields its texts sorted, so their offsets do not depend on where the source uses
    // them.
    for (const auto& [text, line] : pool) {
        // The test looks at the end of the string. One that ends exactly at 65536 passes, and its
        // start is then still below that and fits 16 bits.
        const uint32_t at = append_string(text);
        if (out.size() > 0x10000)
            return fail(line, "the string \"" + units_to_utf8(text) + "\" would lie beyond the first 64 KiB of the file, where 16-bit offsets cannot reach it; the skin has too many distinct names and texts");
        placed[text] = at;
    }
    // Names not in the pool go behind it, where they may lie beyond 64 KiB.
    auto node_name = [&](const SourceNode& node) {
        if (!placed.count(node.name))
            placed[node.name] = append_string(node.name);
    };
    for (const SourceNode& form : skin.forms) {
        node_name(form);
        for (const SourceNode& control : form.controls)
            node_name(control);
    }
    for (const SourceNode& global : skin.globals)
        node_name(global);
    // append_string would align as well; doing it first makes the stored offset the exact start of
    // the first listed name.
    align(2);
    put32(SkinHeader::name_list_offset, static_cast<uint32_t>(out.size()));
    // Listed names follow one another without offsets, pictures before fonts, so they are written
    // in list order and never shared with equal texts placed earlier.
    for (const SourceText& picture : skin.pictures)
        append_string(picture.text);
    for (const SourceText& font : skin.fonts)
        append_string(font.text);
    for (const SourceNode& form : skin.forms)
        write_arrays(form);
    for (const SourceNode& global : skin.globals)
        write_arrays(global);
    // Collects pointers to the nodes in skin itself, not to copies, because write_node finds the
    // ranges by address.
    auto tree = [&](const std::vector<SourceNode>& list, bool form) {
        std::vector<const SourceNode*> sorted;
        for (const SourceNode& node : list)
            sorted.push_back(&node);
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
        return write_tree(sorted, 0, sorted.size(), form);
    };
    // The tree is finished before put32 runs, so the header is patched in the vector's final
    // storage of that moment.
    put32(SkinHeader::form_root_offset, tree(skin.forms, true));
    put32(SkinHeader::global_root_offset, tree(skin.globals, false));
    if (out.size() > 0x7FFFFFFF)
        return fail(skin.name.line, "the skin would be larger than 2 GiB");
    bytes = std::move(out);
    return true;
}

}

// Expects a skin that parse_skin_source accepted: unique names, short header texts and resolved
// picture and font numbers are not checked again here. On failure bytes is left untouched.
bool write_skin(const SkinSource& skin, std::vector<uint8_t>& bytes, std::string& error)
{
    Layout layout(skin);
    if (layout.run(bytes))
        return true;
    error = layout.error;
    return false;
}
