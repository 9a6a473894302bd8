#pragma once
// The registry's keys in memory and their store file in the host state folder. The file is read on
// first use (and again when another process has replaced it), and rewritten whole, through a
// temporary file and a rename, so that a reader never sees half a store.
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cehost {

struct RegistryValue {
    std::wstring name;
    DWORD type {};
    // As callers pass it; string types hold whole wchar_t units.
    std::vector<BYTE> data;
};

struct RegistryKey {
    std::wstring name;
    std::vector<RegistryValue> values;
    std::vector<std::shared_ptr<RegistryKey>> children;
    bool deleted { false };

    RegistryValue* find_value(std::wstring_view value_name);
    void mark_deleted();
};

constexpr int registry_root_count = 4;
using RegistryRoots = std::array<std::shared_ptr<RegistryKey>, registry_root_count>;

bool is_string_type(DWORD type);

// The store file in the host state folder.
std::string registry_store_path();

// Serialises the roots; strings as 16-bit units.
std::vector<BYTE> encode_registry(const RegistryRoots& roots);
// False for a damaged store; `roots` is then left empty.
bool decode_registry(const std::vector<BYTE>& bytes, RegistryRoots& roots);

}
