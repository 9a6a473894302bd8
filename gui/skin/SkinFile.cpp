/*
 * Loads the skin bytes and answers lookups directly on them. Loading decodes the header and then
 * the name list, whose order gives the numbers that picture and font records refer to. A control
 * or global node is found by descending a tree, a form variant by walking the whole form tree; the
 * node's sorted record arrays are then searched by key. The typed getters share that search and
 * decode the record at the offset it yields, and the choice of a variant uses them too.
 */
#include "gui/skin/SkinFile.h"

#include <unordered_set>

bool SkinFile::load(std::vector<uint8_t> bytes)
{
    *this = SkinFile();
    data = std::move(bytes);
    // The view points into the buffer this object owns, so it is made only after the bytes have
    // moved in.
    view = SkinBytes(data.data(), data.size());
    if (!SkinHeader::read(view, head))
        return false;
    // Each listed string takes at least two bytes; a larger count cannot be honest.
    const uint64_t listed = uint64_t { head.picture_count } + head.font_count;
    // The sum was taken in 64 bits, so two huge counts cannot wrap round to a small one and pass.
    if (listed > data.size() / 2)
        return false;
    uint64_t at = head.name_list;
    for (uint64_t i = 0; i < listed; ++i) {
        std::wstring text;
        if (!view.string_at(at, text))
            return false;
        // Steps over the text and its NUL: "Ab" takes 2 * (2 + 1) = 6 bytes. The pictures come
        // first in the list, then the fonts, and each list counts from 0.
        at += 2 * (text.size() + 1);
        (i < head.picture_count ? pictures : fonts).push_back(std::move(text));
    }
    loaded = true;
    return true;
}

bool SkinFile::find_tree_node(uint32_t root, const std::wstring& name, SkinTreeNode& node) const
{
    // Cycle detection after Brent: a descent that comes back to a node it saw would repeat forever.
    uint32_t mark = 0;
    uint64_t power = 1;
    uint64_t length = 0;
    // A second bound on the descent: the number of whole nodes the data has room for, plus one.
    const uint64_t limit = data.size() / SkinTreeNode::size + 1;
    SkinTreeNode current;
    for (uint64_t steps = 0; root != 0 && steps < limit; ++steps) {
        if (root == mark || !SkinTreeNode::read(view, root, false, current))
            return false;
        // The mark moves to the 1st, 3rd, 7th node visited and so on, doubling the gap. With A
        // leading to B and B back to A, the mark is A and the third step stops there.
        if (++length == power) {
            mark = root;
            power *= 2;
            length = 0;
        }
        switch (view.compare(name, current.name)) {
        case SkinBytes::Order::equal:
            node = current;
            return true;
        case SkinBytes::Order::less:
            root = current.left;
            break;
        case SkinBytes::Order::greater:
            root = current.right;
            break;
        case SkinBytes::Order::invalid:
            return false;
        }
    }
    return false;
}

void SkinFile::walk(uint32_t root, bool form, const std::function<void(const SkinTreeNode&)>& visit) const
{
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> pending;
    if (root != 0)
        pending.push_back(root);
    while (!pending.empty()) {
        const uint32_t offset = pending.back();
        pending.pop_back();
        SkinTreeNode node;
        if (!SkinTreeNode::read(view, offset, form, node))
            continue;
        // Ends the whole walk, while an unreadable node above only drops its own branch.
        if (!seen.insert(offset).second)
            return;
        visit(node);
        // The right child goes on the stack first, so the left one is popped first and its subtree
        // is finished before the right one starts.
        if (node.right != 0)
            pending.push_back(node.right);
        if (node.left != 0)
            pending.push_back(node.left);
    }
}

bool SkinFile::find_record(const SkinTreeNode& node, RecordKind kind, const std::wstring& key, uint64_t& at) const
{
    // The key, if present, lies in [lo, hi). With 5 records, mid is 2; a greater key sets lo to 3
    // and the next mid is 4. The array must be sorted in the order that compare uses, or a present
    // key can be missed.
    uint32_t lo = 0;
    uint32_t hi = node.record_count(view, kind);
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint64_t record = node.record_at(kind, mid);
        // Every record kind starts with the 16-bit offset of its name, so one search serves them
        // all.
        switch (view.compare(key, view.u16(record))) {
        case SkinBytes::Order::equal:
            at = record;
            return true;
        case SkinBytes::Order::greater:
            lo = mid + 1;
            break;
        case SkinBytes::Order::less:
            hi = mid;
            break;
        case SkinBytes::Order::invalid:
            return false;
        }
    }
    return false;
}

bool SkinFile::pair_at(const SkinTreeNode& node, uint32_t index, std::wstring& control, std::wstring& kind) const
{
    if (index >= node.pair_count)
        return false;
    const uint64_t at = node.pair_at(index);
    // Both texts are read into locals first, so a bad second one leaves both outputs untouched.
    std::wstring name;
    std::wstring text;
    if (!view.string_at(view.u16(at), name) || !view.string_at(view.u16(at + 2), text))
        return false;
    control = std::move(name);
    kind = std::move(text);
    return true;
}

bool SkinFile::get_integer(const SkinTreeNode& node, const std::wstring& key, int& value) const
{
    uint64_t at = 0;
    if (!find_record(node, RecordKind::integer, key, at))
        return false;
    value = IntegerNode::read(view, at).value;
    return true;
}

bool SkinFile::get_point(const SkinTreeNode& node, const std::wstring& key, int& x, int& y) const
{
    uint64_t at = 0;
    if (!find_record(node, RecordKind::point, key, at))
        return false;
    const PointNode point = PointNode::read(view, at);
    x = point.x;
    y = point.y;
    return true;
}

bool SkinFile::get_string(const SkinTreeNode& node, const std::wstring& key, std::wstring& value) const
{
    uint64_t at = 0;
    return find_record(node, RecordKind::string, key, at) && view.string_at(StringNode::read(view, at).value, value);
}

bool SkinFile::get_color(const SkinTreeNode& node, const std::wstring& key, std::array<uint8_t, 4>& rgba) const
{
    uint64_t at = 0;
    if (!find_record(node, RecordKind::color, key, at))
        return false;
    rgba = ColorNode::read(view, at).rgba;
    return true;
}

bool SkinFile::get_picture(const SkinTreeNode& node, const std::wstring& key, PictureNode& picture) const
{
    uint64_t at = 0;
    if (!find_record(node, RecordKind::picture, key, at))
        return false;
    const PictureNode found = PictureNode::read(view, at);
    // Checked here so that a caller can index the picture list with the number it gets.
    if (found.picture >= pictures.size())
        return false;
    picture = found;
    return true;
}

bool SkinFile::get_font(const SkinTreeNode& node, const std::wstring& key, uint32_t& font) const
{
    uint64_t at = 0;
    if (!find_record(node, RecordKind::font, key, at))
        return false;
    const uint32_t number = FontNode::read(view, at).font;
    if (number >= fonts.size())
        return false;
    font = number;
    return true;
}

uint32_t SkinFile::collect_variants(const std::wstring& form, int scale, SkinVariantSize work_area,
    SkinVariantSize screen, bool smartphone, std::wstring& report) const
{
    uint32_t chosen = 0;
    SkinVariantSize best;
    walk(head.form_root, true, [&](const SkinTreeNode& node) {
        std::wstring name;
        if (!view.string_at(node.name, name))
            return;
        // A prefix test: form "Main" takes "Main" and "Main2" but not "Ma". Nodes that fail it
        // appear in the report with a minus sign.
        if (name.compare(0, form.size(), form) != 0) {
            report += L"-" + name + L"\n";
            return;
        }
        int width = 0;
        int height = 0;
        // Without a "Size" record both stay 0, and such a variant can win only while nothing
        // larger has been chosen.
        get_point(node, L"Size", width, height);
        width *= scale;
        height *= scale;
        std::wstring devices;
        get_string(node, L"Devices", devices);
        int fullscreen = 0;
        get_integer(node, L"Fullscreen", fullscreen);
        report += L"+" + name + L" Size=" + std::to_wstring(width) + L" " + std::to_wstring(height)
            + L" Devices=" + devices;
        const SkinVariantSize area = fullscreen != 0 ? screen : work_area;
        if (good_for_device(devices, smartphone)) {
            report += L" good_for_device";
            // For an area of 240 x 268, 240 x 188 is taken first, 240 x 268 then replaces it, and
            // 240 x 320 is too tall. Using >= for the height lets the later of two equal sizes
            // win.
            if (width <= area.width && height <= area.height
                && (width > best.width || (width == best.width && height >= best.height))) {
                chosen = node.offset;
                best = { width, height };
            }
        }
        report += L"\n";
    });
    return chosen;
}
