#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A read-only view of the bytes of a skin file. Every read is checked against the end of the data
// and assembled byte by byte, since the file's offsets come from outside and may be odd or wild.
class SkinBytes {
public:
    enum class Order { less, equal, greater, invalid };

    SkinBytes() = default;
    SkinBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t size() const { return size_; }
    const uint8_t* data() const { return data_; }
    bool contains(uint64_t offset, uint64_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }

    // These read zero outside the data, so a caller that checked `contains` once reads exact values.
    uint8_t u8(uint64_t offset) const { return contains(offset, 1) ? data_[offset] : 0; }
    uint16_t u16(uint64_t offset) const;
    uint32_t u32(uint64_t offset) const;
    int16_t i16(uint64_t offset) const { return static_cast<int16_t>(u16(offset)); }
    int32_t i32(uint64_t offset) const { return static_cast<int32_t>(u32(offset)); }

    // A NUL-terminated UTF-16LE string; false when it does not end inside the data.
    bool string_at(uint64_t offset, std::wstring& text) const;
    // How `key` sorts against the string at the offset (units compared as unsigned 16-bit numbers,
    // a prefix first); invalid when that string does not end inside the data.
    Order compare(const std::wstring& key, uint64_t offset) const;
    // Whether the string at the offset begins with `prefix`; false also for an unterminated string.
    bool starts_with(uint64_t offset, const std::wstring& prefix) const;

private:
    const uint8_t* data_ { nullptr };
    size_t size_ { 0 };
};
