#pragma once
// Builds zip archives byte by byte, one local header after another, so that each test can make
// exactly the archive it needs, good or broken.
#include "DeviceFiles.h"

#include <string>

struct ZipEntry {
    std::string name;
    std::string data;
    // When set, these replace the sizes the data would give.
    bool custom_sizes { false };
    uint32_t compressed_size { 0 };
    uint32_t uncompressed_size { 0 };
    std::string extra;
    uint32_t signature { 0x04034b50 };
    uint16_t method { 0 }; // stored

};

inline void put_u16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

inline void put_u32(Bytes& bytes, uint32_t value)
{
    put_u16(bytes, value & 0xFFFF);
    put_u16(bytes, value >> 16);
}

inline Bytes zip_entry_bytes(const ZipEntry& entry)
{
    Bytes bytes;
    put_u32(bytes, entry.signature);
    put_u16(bytes, 10); // version needed
    put_u16(bytes, 0);  // flags
    put_u16(bytes, entry.method);
    put_u16(bytes, 0);  // time
    put_u16(bytes, 0);  // date
    put_u32(bytes, 0);  // CRC, never checked
    put_u32(bytes, entry.custom_sizes ? entry.compressed_size : uint32_t(entry.data.size()));
    put_u32(bytes, entry.custom_sizes ? entry.uncompressed_size : uint32_t(entry.data.size()));
    put_u16(bytes, uint32_t(entry.name.size()));
    put_u16(bytes, uint32_t(entry.extra.size()));
    bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
    bytes.insert(bytes.end(), entry.extra.begin(), entry.extra.end());
    bytes.insert(bytes.end(), entry.data.begin(), entry.data.end());
    return bytes;
}

inline Bytes zip_bytes(const std::vector<ZipEntry>& entries)
{
    Bytes bytes;
    for (const ZipEntry& entry : entries) {
        Bytes one = zip_entry_bytes(entry);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    // A central directory end record, as real archives have; the reader never looks at it.
    put_u32(bytes, 0x06054b50);
    bytes.resize(bytes.size() + 18, 0);
    return bytes;
}
