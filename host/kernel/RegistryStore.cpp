/*
 * Turns the four registry trees into one block of bytes and back. Writer and Reader mirror each
 * other: after magic and version comes each root with its name, values and children, nested in
 * place, and each count stands as a 32-bit number ahead of what it counts. A change to one side
 * needs the same change to the other. A store is accepted whole or not at all.
 */
#include "host/kernel/RegistryStore.h"

#include "host/kernel/CaseTable.h"
#include "host/kernel/DevicePaths.h"
#include "host/kernel/LittleEndian.h"

#include <winreg.h>

#include <cstring>

namespace cehost {

namespace {

constexpr BYTE magic[4] = { 'M', 'L', 'R', 'G' };
// A store with another number is not converted; decode_registry refuses it and leaves empty roots.
constexpr uint32_t format_version = 1;
// Deeper trees than this are taken as damage, so that reading cannot exhaust the stack.
constexpr int max_depth = 256;

class Writer {
public:
    void u32(uint32_t value)
    {
        bytes.resize(bytes.size() + 4);
        write_u32le(bytes.data() + bytes.size() - 4, value);
    }
    void u16(uint32_t value)
    {
        bytes.resize(bytes.size() + 2);
        write_u16le(bytes.data() + bytes.size() - 2, uint16_t(value));
    }
    void text(const wchar_t* units, size_t count)
    {
        u32(uint32_t(count));
        for (size_t i = 0; i < count; ++i)
            u16(uint32_t(units[i]));
    }
    void key(const RegistryKey& key)
    {
        text(key.name.data(), key.name.size());
        u32(uint32_t(key.values.size()));
        for (const RegistryValue& value : key.values) {
            text(value.name.data(), value.name.size());
            u32(value.type);
            if (is_string_type(value.type)) {
                // The bytes are copied into wchar_t units so that each can be written as 16 bits,
                // whatever the size of wchar_t. Three units take 4 bytes of count and 6 of text.
                std::wstring units(value.data.size() / sizeof(wchar_t), L'\0');
                if (!units.empty())
                    std::memcpy(units.data(), value.data.data(), units.size() * sizeof(wchar_t));
                text(units.data(), units.size());
            } else {
                u32(uint32_t(value.data.size()));
                bytes.insert(bytes.end(), value.data.begin(), value.data.end());
            }
        }
        u32(uint32_t(key.children.size()));
        for (const auto& child : key.children)
            this->key(*child);
    }

    std::vector<BYTE> bytes;
};

// Each read checks what is left before it moves position. Past the end, the unsigned subtractions
// would wrap and let reads through. The vector is held by reference and must outlive the reader.
class Reader {
public:
    explicit Reader(const std::vector<BYTE>& bytes) : bytes(bytes) {}

    bool u32(uint32_t& value)
    {
        if (bytes.size() - position < 4)
            return false;
        value = read_u32le(bytes.data() + position);
        position += 4;
        return true;
    }
    bool text(std::wstring& out)
    {
        uint32_t count = 0;
        // Halving the remainder avoids the overflow that doubling the count could bring. With 5
        // bytes left 2 units fit, so a count of 3 is refused before anything is allocated.
        if (!u32(count) || (bytes.size() - position) / 2 < count)
            return false;
        out.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = wchar_t(read_u16le(bytes.data() + position + 2 * i));
        position += 2 * size_t(count);
        return true;
    }
    bool value(RegistryValue& value)
    {
        if (!text(value.name) || !u32(value.type))
            return false;
        if (is_string_type(value.type)) {
            std::wstring units;
            if (!text(units))
                return false;
            value.data.resize(units.size() * sizeof(wchar_t));
            if (!units.empty())
                std::memcpy(value.data.data(), units.data(), value.data.size());
            return true;
        }
        uint32_t size = 0;
        if (!u32(size) || bytes.size() - position < size)
            return false;
        value.data.assign(bytes.begin() + long(position), bytes.begin() + long(position + size));
        position += size;
        return true;
    }
    bool key(RegistryKey& key, int depth)
    {
        uint32_t count = 0;
        if (depth > max_depth || !text(key.name) || !u32(count))
            return false;
        // No memory is reserved from the count, so a false one merely fails once the bytes run
        // out.
        for (uint32_t i = 0; i < count; ++i) {
            RegistryValue value;
            if (!this->value(value))
                return false;
            key.values.push_back(std::move(value));
        }
        if (!u32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            auto child = std::make_shared<RegistryKey>();
            if (!this->key(*child, depth + 1))
                return false;
            key.children.push_back(std::move(child));
        }
        return true;
    }
    bool at_end() const { return position == bytes.size(); }

    const std::vector<BYTE>& bytes;
    size_t position { 0 };
};

}

// Without a state folder this would name a file in the root directory, so callers check the folder
// first.
std::string registry_store_path()
{
    return host_state_folder() + "/registry";
}

// This also decides the stored form of a value, so a type added here would make existing stores
// read differently.
bool is_string_type(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The result points into `values` and is good only until a value is added or erased.
RegistryValue* RegistryKey::find_value(std::wstring_view value_name)
{
    for (RegistryValue& value : values) {
        if (equal_folded(value.name, value_name))
            return &value;
    }
    return nullptr;
}

// Marks the whole subtree, so that handles open on deeper keys are refused too. Unlinking is left
// to the caller.
void RegistryKey::mark_deleted()
{
    deleted = true;
    for (const auto& child : children)
        child->mark_deleted();
}

std::vector<BYTE> encode_registry(const RegistryRoots& roots)
{
    Writer writer;
    writer.bytes.assign(magic, magic + 4);
    writer.u32(format_version);
    for (const auto& root : roots)
        writer.key(*root);
    return std::move(writer.bytes);
}

bool decode_registry(const std::vector<BYTE>& bytes, RegistryRoots& roots)
{
    Reader reader(bytes);
    uint32_t version = 0;
    bool good = bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0;
    // For input shorter than 4 bytes this lies past the end, but `good` is then false and keeps
    // the reader from being used.
    reader.position = 4;
    good = good && reader.u32(version) && version == format_version;
    for (auto& root : roots) {
        root = std::make_shared<RegistryKey>();
        good = good && reader.key(*root, 0);
    }
    // Bytes left after the last root count as damage.
    good = good && reader.at_end();
    if (!good) {
        // Roots read before the damage was met are dropped as well, so no partial tree remains.
        for (auto& root : roots)
            root = std::make_shared<RegistryKey>();
    }
    return good;
}

}
