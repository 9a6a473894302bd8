/*
 * Decodes and validates the fixed header of a skin, and decides whether and how the skin suits a
 * device. Reading checks the length, the magic and both text fields before it hands out a header;
 * the device test works on the letters alone, and the scale choice compares the decoded design
 * sizes with the screen.
 */
#include "gui/skin/SkinHeader.h"

#include "gui/skin/SkinBytes.h"

bool is_valid_header_text(const SkinBytes& bytes, uint32_t offset, std::wstring& text)
{
    if (!bytes.contains(offset, SkinHeader::text_units * 2))
        return false;
    std::wstring result;
    bool ended = false;
    for (uint32_t i = 0; i < SkinHeader::text_units; ++i) {
        // Once a NUL is seen, any other unit makes the field invalid, and a field with all 32
        // units in use fails for want of a NUL.
        uint16_t unit = bytes.u16(offset + 2 * i);
        if (unit == 0)
            ended = true;
        else if (ended)
            return false;
        else
            result.push_back(static_cast<wchar_t>(unit));
    }
    if (!ended)
        return false;
    text = std::move(result);
    return true;
}

bool SkinHeader::read(const SkinBytes& bytes, SkinHeader& header)
{
    if (bytes.size() < size)
        return false;
    for (size_t i = 0; i < magic.size(); ++i) {
        if (bytes.u16(2 * i) != magic[i])
            return false;
    }
    // Filled apart from the output, so a header that fails leaves the caller's one unchanged.
    SkinHeader result;
    if (!is_valid_header_text(bytes, name_offset, result.name)
        || !is_valid_header_text(bytes, devices_offset, result.devices))
        return false;
    result.form_root = bytes.u32(form_root_offset);
    result.global_root = bytes.u32(global_root_offset);
    result.picture_count = bytes.u32(picture_count_offset);
    result.font_count = bytes.u32(font_count_offset);
    result.name_list = bytes.u32(name_list_offset);
    for (uint32_t i = 0; i < slot_count; ++i) {
        // Slots are 12 bytes apart and only the first 8 are read here: slot 1 has its width at 104
        // and its height at 108.
        result.design_sizes[i].width = bytes.i32(sizes_offset + i * size_record);
        result.design_sizes[i].height = bytes.i32(sizes_offset + i * size_record + 4);
    }
    header = std::move(result);
    return true;
}

bool good_for_device(const std::wstring& devices, bool smartphone)
{
    return devices.empty() || devices.find(smartphone ? L'S' : L'P') != std::wstring::npos;
}

bool choose_skin_scale(const SkinHeader& header, int32_t width, int32_t height, int& scale,
    SkinVariantSize& size)
{
    scale = 1;
    size = {};
    if (width == 0 && height == 0)
        return true;
    // The products overflow 32 bits for the sizes a hostile file may hold.
    const int64_t W = width;
    const int64_t H = height;
    // This equals the waste of a 0 x 0 design size, so an empty slot is never less and is never
    // chosen.
    int64_t best = H * (W + 1);
    bool found = false;
    for (int64_t s = 1; s <= 2; ++s) {
        for (const SkinVariantSize& slot : header.design_sizes) {
            // A negative design size never wastes less than the start value, and with it the
            // products below could pass even 64 bits.
            if (slot.width < 0 || slot.height < 0)
                continue;
            // Unused columns are weighted by the screen height, so width counts first. On 480 x
            // 640, a 240 x 320 slot wastes 240 * 640 + 320 = 153920 at scale 1 and 0 at scale 2.
            const int64_t across = (W - s * slot.width) * H;
            const int64_t down = H - s * slot.height;
            if (across < 0 || down < 0)
                continue;
            const int64_t waste = across + down;
            // Strictly less, so on a tie the lower scale and then the earlier slot stays.
            if (waste < best) {
                best = waste;
                scale = static_cast<int>(s);
                size = slot;
                found = true;
            }
        }
    }
    return found;
}
