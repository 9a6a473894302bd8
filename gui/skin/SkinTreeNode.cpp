/*
 * Decodes one node of fixed layout from the skin's bytes and counts the records its arrays hold.
 * read checks that the whole node lies inside the data before it takes a field, but stores the
 * array ranges unchecked. record_count judges a range when asked, so an index for record_at has to
 * stay below that count.
 */
#include "gui/skin/SkinTreeNode.h"

#include "gui/skin/SkinRecords.h"

uint32_t record_size(RecordKind kind)
{
    switch (kind) {
    case RecordKind::integer:
        return IntegerNode::size;
    case RecordKind::point:
        return PointNode::size;
    case RecordKind::string:
        return StringNode::size;
    case RecordKind::picture:
        return PictureNode::size;
    case RecordKind::color:
        return ColorNode::size;
    case RecordKind::font:
        return FontNode::size;
    }
    // Not zero, since record_count divides by it.
    return 1;
}

bool SkinTreeNode::read(const SkinBytes& bytes, uint32_t offset, bool form, SkinTreeNode& node)
{
    if (offset == 0 || !bytes.contains(offset, form ? form_size : size))
        return false;
    SkinTreeNode result;
    result.offset = offset;
    result.left = bytes.u32(offset);
    result.right = bytes.u32(offset + 4);
    result.name = bytes.u32(offset + 8);
    for (int i = 0; i < record_kind_count; ++i) {
        // Six ranges of 8 bytes from byte 12 end at 60, where the form fields begin.
        result.arrays[i].begin = bytes.u32(offset + 12 + 8 * i);
        result.arrays[i].end = bytes.u32(offset + 16 + 8 * i);
    }
    if (form) {
        result.control_root = bytes.u32(offset + 60);
        int32_t count = bytes.i32(offset + 64);
        // Widened to 64 bits so that neither sum nor product wraps.
        if (count > 0 && bytes.contains(uint64_t { offset } + form_size, uint64_t(count) * pair_size))
            result.pair_count = static_cast<uint32_t>(count);
    }
    node = result;
    return true;
}

uint32_t SkinTreeNode::record_count(const SkinBytes& bytes, RecordKind kind) const
{
    const Range& range = arrays[static_cast<int>(kind)];
    if (range.end <= range.begin || !bytes.contains(range.begin, range.end - range.begin))
        return 0;
    return (range.end - range.begin) / record_size(kind);
}
