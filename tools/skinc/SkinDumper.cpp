/*
 * Turns the bytes of a skin back into source text that the skin parser can read. The bytes are
 * loaded first, and a dumper then appends line after line to one output string: header, lists,
 * forms with their controls, global sections. Nodes hold only offsets, so each name is looked up
 * in the loaded file, and siblings are sorted by that text before printing. Every text passes
 * through one of two helpers that quote and escape it as the tokenizer expects. Damaged references
 * become comment lines or a placeholder, so the rest of the dump still comes out.
 */
#include "tools/skinc/SkinDumper.h"

#include <algorithm>
#include <cstdio>

#include "gui/skin/SkinFile.h"
#include "tools/skinc/Utf.h"

namespace {

std::string quoted(const std::wstring& text)
{
    std::wstring plain;
    std::string out = "\"";
    auto flush = [&] {
        out += units_to_utf8(plain);
        plain.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t unit = static_cast<uint16_t>(text[i]);
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        // The length test comes first, so a high surrogate at the very end counts as unpaired
        // instead of reading past the text. A pair is pushed whole, and the extra ++i keeps its
        // second half from being seen again as a lone one.
        const bool paired = high && i + 1 < text.size() && static_cast<uint16_t>(text[i + 1]) >= 0xDC00
            && static_cast<uint16_t>(text[i + 1]) < 0xE000;
        if (paired) {
            plain.push_back(text[i]);
            plain.push_back(text[++i]);
        } else if (unit == '"' || unit == '\\') {
            plain.push_back(L'\\');
            plain.push_back(text[i]);
        } else if (unit == '\n') {
            plain += L"\\n";
        } else if (unit == '\t') {
            plain += L"\\t";
        } else if (unit < 0x20 || (unit >= 0xD800 && unit < 0xE000)) {
            // The text gathered so far stands before this unit, so it has to reach out before the
            // escape does.
            flush();
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", unit);
            out += escape;
        } else {
            plain.push_back(text[i]);
        }
    }
    flush();
    return out + "\"";
}

// Names print bare when the parser reads them back as one plain token.
std::string name(const std::wstring& text)
{
    // An empty name must print as "" or the line would lack an argument. Blanks split tokens, a
    // leading quote opens a quoted text and a leading '#' can start a comment. A backslash may
    // stay, since the tokenizer gives it no meaning outside quotes.
    const bool bare = !text.empty() && text[0] != L'"' && text[0] != L'#'
        && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c > L' ' && c < 0x7F && c != L'"'; });
    return bare ? units_to_utf8(text) : quoted(text);
}

// Keeps references only, so the SkinFile must outlive it. The output gathers in a member that is
// not cleared, so one dumper serves one run.
class Dumper {
public:
    explicit Dumper(const SkinFile& file) : file(file), bytes(file.bytes()) {}
    std::string run();

private:
    std::vector<SkinTreeNode> sorted_tree(uint32_t root, bool form);
    void records(const SkinTreeNode& node, const std::string& indent);
    // An offset that gives no string reads as "?", which keeps one bad name from ending the dump.
    std::wstring text_at(uint64_t offset)
    {
        std::wstring text;
        if (!file.string_at(offset, text))
            text = L"?";
        return text;
    }

    const SkinFile& file;
    const SkinBytes& bytes;
    std::string out;
};

// Nodes are copied out of the walk next to their names, because the sort needs the text and a node
// has only its offset. Nodes of equal name keep the order of the walk.
std::vector<SkinTreeNode> Dumper::sorted_tree(uint32_t root, bool form)
{
    std::vector<std::pair<std::wstring, SkinTreeNode>> nodes;
    file.walk(root, form, [&](const SkinTreeNode& node) { nodes.emplace_back(text_at(node.name), node); });
    // Comparing only the names avoids the pair's own operator, which would ask for an order on
    // SkinTreeNode as well.
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SkinTreeNode> result;
    for (auto& [ignored, node] : nodes)
        result.push_back(node);
    return result;
}

// Prints kind by kind in the fixed order below; within a kind, records stay as they are stored.
// The caller chooses the indent, which the parser skips.
void Dumper::records(const SkinTreeNode& node, const std::string& indent)
{
    static const RecordKind order[] = { RecordKind::integer, RecordKind::point, RecordKind::string,
        RecordKind::color, RecordKind::picture, RecordKind::font };
    for (RecordKind kind : order) {
        const uint32_t count = node.record_count(bytes, kind);
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t at = node.record_at(kind, i);
            // Records of all kinds begin with the 16-bit offset of their key, so it can be read
            // before the kind is looked at.
            const std::string key = name(text_at(bytes.u16(at)));
            switch (kind) {
            case RecordKind::integer:
                out += indent + "int " + key + " " + std::to_string(IntegerNode::read(bytes, at).value) + "\n";
                break;
            case RecordKind::point: {
                const PointNode p = PointNode::read(bytes, at);
                out += indent + "point " + key + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
                break;
            }
            case RecordKind::string:
                out += indent + "string " + key + " " + quoted(text_at(StringNode::read(bytes, at).value)) + "\n";
                break;
            case RecordKind::color: {
                const ColorNode c = ColorNode::read(bytes, at);
                char hex[16];
                // Alpha is written even when it is 255: 255, 0, 0, 128 gives #FF000080, nine
                // characters and a NUL in the 16 bytes.
                std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
                out += indent + "color " + key + " " + hex + "\n";
                break;
            }
            case RecordKind::picture: {
                const PictureNode p = PictureNode::read(bytes, at);
                // The number indexes the list below, so it is tested first. The line then starts
                // with '#' after its indent, which the tokenizer skips as a comment.
                if (p.picture >= file.picture_names().size()) {
                    out += indent + "# picture " + key + " names picture " + std::to_string(p.picture) + ", which is not listed\n";
                    break;
                }
                out += indent + "picture " + key + " " + quoted(file.picture_names()[p.picture]);
                for (const PictureNode::Corner& corner : p.points)
                    out += " " + std::to_string(corner.x) + " " + std::to_string(corner.y);
                out += p.stretch ? " stretch\n" : " tile\n";
                break;
            }
            case RecordKind::font: {
                const uint32_t number = FontNode::read(bytes, at).font;
                if (number >= file.font_descriptions().size()) {
                    out += indent + "# font " + key + " names font " + std::to_string(number) + ", which is not listed\n";
                    break;
                }
                out += indent + "font " + key + " " + quoted(file.font_descriptions()[number]) + "\n";
                break;
            }
            }
        }
    }
}

std::string Dumper::run()
{
    const SkinHeader& header = file.header();
    out += "skin " + quoted(header.name) + "\n";
    out += "devices " + quoted(header.devices) + "\n";
    // Only empty slots at the end are dropped. With 240x320, 0x0, 320x240 and then zeros, used
    // becomes 3, and the middle slot prints as "design 0 0" so that the third keeps its place.
    size_t used = 0;
    for (size_t i = 0; i < header.design_sizes.size(); ++i) {
        if (header.design_sizes[i].width != 0 || header.design_sizes[i].height != 0)
            used = i + 1;
    }
    for (size_t i = 0; i < used; ++i)
        out += "design " + std::to_string(header.design_sizes[i].width) + " " + std::to_string(header.design_sizes[i].height) + "\n";
    if (!file.picture_names().empty() || !file.font_descriptions().empty())
        out += "\n";
    // List order is kept, not sorted, because the parser numbers images and typefaces by their
    // position.
    for (const std::wstring& picture : file.picture_names())
        out += "image " + quoted(picture) + "\n";
    for (const std::wstring& font : file.font_descriptions())
        out += "typeface " + quoted(font) + "\n";
    for (const SkinTreeNode& form : sorted_tree(header.form_root, true)) {
        out += "\nform " + name(text_at(form.name)) + "\n";
        records(form, "  ");
        // These lines must come before the form's controls: once a control section is open, the
        // parser refuses them. A pair whose texts cannot be read is left out.
        for (uint32_t i = 0; i < form.pair_count; ++i) {
            std::wstring control;
            std::wstring kind;
            if (file.pair_at(form, i, control, kind))
                out += "  auto " + name(control) + " " + name(kind) + "\n";
        }
        for (const SkinTreeNode& control : sorted_tree(form.control_root, false)) {
            out += "  control " + name(text_at(control.name)) + "\n";
            records(control, "    ");
        }
    }
    for (const SkinTreeNode& global : sorted_tree(header.global_root, false)) {
        out += "\nglobal " + name(text_at(global.name)) + "\n";
        records(global, "  ");
    }
    return out;
}

}

// On failure text is left as it was and only error is set.
bool dump_skin(const std::vector<uint8_t>& bytes, std::string& text, std::string& error)
{
    SkinFile file;
    if (!file.load(bytes)) {
        error = "not a skin: the header or the name list is damaged";
        return false;
    }
    text = Dumper(file).run();
    return true;
}
