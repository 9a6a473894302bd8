/*
 * Decodes little-endian numbers and walks NUL-terminated strings of 16-bit units in place, so a
 * name can be compared without first building a string from it. The string walks check the bounds
 * at each unit and report data that ends before the NUL as a failure.
 */
#include "gui/skin/SkinBytes.h"

#include "base/LittleEndian.h"

uint16_t SkinBytes::u16(uint64_t offset) const
{
    if (!contains(offset, 2))
        return 0;
    return read_u16le(data_ + offset);
}

uint32_t SkinBytes::u32(uint64_t offset) const
{
    if (!contains(offset, 4))
        return 0;
    return read_u32le(data_ + offset);
}

bool SkinBytes::string_at(uint64_t offset, std::wstring& text) const
{
    std::wstring result;
    for (uint64_t at = offset; contains(at, 2); at += 2) {
        uint16_t unit = u16(at);
        if (unit == 0) {
            text = std::move(result);
            return true;
        }
        result.push_back(static_cast<wchar_t>(unit));
    }
    return false;
}

SkinBytes::Order SkinBytes::compare(const std::wstring& key, uint64_t offset) const
{
    size_t i = 0;
    for (uint64_t at = offset; contains(at, 2); at += 2, ++i) {
        uint16_t unit = u16(at);
        // Tested before key[i] is read, which keeps the index in range: key "ab" is equal to "ab"
        // and less than "abc".
        if (i == key.size())
            return unit == 0 ? Order::equal : Order::less;
        uint16_t mine = static_cast<uint16_t>(key[i]);
        if (unit == 0)
            return Order::greater;
        if (mine != unit)
            return mine < unit ? Order::less : Order::greater;
    }
    return Order::invalid;
}

bool SkinBytes::starts_with(uint64_t offset, const std::wstring& prefix) const
{
    size_t i = 0;
    for (uint64_t at = offset; contains(at, 2); at += 2, ++i) {
        uint16_t unit = u16(at);
        // A matched prefix does not stop the walk, since the string must still reach its NUL to
        // count.
        if (unit == 0)
            return i >= prefix.size();
        if (i < prefix.size() && static_cast<uint16_t>(prefix[i]) != unit)
            return false;
    }
    return false;
}
