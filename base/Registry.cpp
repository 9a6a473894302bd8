/*
 * Reads and writes registry values, and deletes keys, named by one text path. split_registry_path
 * turns the root name into its predefined handle and leaves the subkey, and open_key opens the two
 * into a RegistryKey, which closes the key on every way out. The readers query twice: a one-byte
 * probe learns the stored type and size, then a second call fetches the data.
 */
#include "base/Registry.h"

#include <vector>

namespace {

struct RootName {
    const wchar_t* name;
    HKEY root;
};

const RootName root_names[] = {
    { L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT },
    { L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE },
    { L"HKEY_USERS", HKEY_USERS },
    { L"HKEY_CURRENT_USER", HKEY_CURRENT_USER },
};

bool open_key(const std::wstring& key_path, REGSAM access, RegistryKey& key)
{
    // Must start as null: split_registry_path leaves it alone for an unknown root name, and that
    // null is what signals the failure.
    HKEY root = nullptr;
    std::wstring subkey = split_registry_path(key_path, root);
    if (!root)
        return false;
    DWORD disposition = 0;
    return RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.out(),
                           &disposition)
        == ERROR_SUCCESS;
}

}

bool starts_with(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::wstring split_registry_path(const std::wstring& key_path, HKEY& root)
{
    for (const RootName& candidate : root_names) {
        std::wstring name(candidate.name);
        if (starts_with(key_path, name)) {
            // For "HKEY_USERS\A" the name has 10 characters and the path 12, so the subkey starts
            // at 11 and is "A". A bare root name gives an empty subkey, which stands for the root
            // itself.
            root = candidate.root;
            // Whatever character follows the root name is the separator.
            return name.size() + 1 < key_path.size() ? key_path.substr(name.size() + 1) : std::wstring();
        }
    }
    return std::wstring();
}

bool registry_write_string(const std::wstring& key_path, const std::wstring& value_name, const std::wstring& text)
{
    RegistryKey key;
    if (!open_key(key_path, KEY_ALL_ACCESS, key))
        return false;
    // The size is in bytes and includes the terminating null: "ab" takes (2 + 1) * 2 = 6.
    DWORD bytes = DWORD((text.size() + 1) * sizeof(WCHAR));
    return RegSetValueExW(key.get(), value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          bytes)
        == ERROR_SUCCESS;
}

bool registry_read_string(const std::wstring& key_path, const std::wstring& value_name, std::wstring& text)
{
    RegistryKey key;
    if (!open_key(key_path, KEY_READ, key))
        return false;
    DWORD type = 0;
    BYTE probe = 0;
    DWORD size = 1;
    LONG result = RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, &probe, &size);
    // Data that fits into the one-byte probe cannot hold a wide character, so the text is empty.
    if (result == ERROR_SUCCESS) {
        text.clear();
        return true;
    }
    // ERROR_MORE_DATA is the expected answer here; it comes with the type and the full size in
    // bytes.
    if (result != ERROR_MORE_DATA || type != REG_SZ)
        return false;
    // The byte size is used as a count of units, which leaves spare room: 6 bytes of data get 7
    // units, or 14 bytes.
    std::vector<WCHAR> buffer(size_t(size) + 1);
    DWORD buffer_bytes = DWORD(buffer.size() * sizeof(WCHAR));
    if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &buffer_bytes)
        != ERROR_SUCCESS)
        return false;
    size_t units = buffer_bytes / sizeof(WCHAR);
    if (units > buffer.size())
        units = buffer.size();
    // Stored text need not end in a null, so the scan stops at the first null or at the end of the
    // data read.
    size_t end = 0;
    while (end < units && buffer[end] != 0)
        ++end;
    text.assign(buffer.data(), end);
    return true;
}

bool registry_read_dword(const std::wstring& key_path, const std::wstring& value_name, DWORD& value)
{
    RegistryKey key;
    if (!open_key(key_path, KEY_READ, key))
        return false;
    DWORD type = 0;
    BYTE probe = 0;
    DWORD size = 1;
    // A four-byte value cannot fit the one-byte probe, so plain success also means that this is no
    // DWORD.
    if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, &probe, &size) != ERROR_MORE_DATA
        || type != REG_DWORD)
        return false;
    DWORD read = 0;
    size = sizeof read;
    if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&read), &size)
        != ERROR_SUCCESS)
        return false;
    value = read;
    return true;
}

bool registry_delete_key(const std::wstring& key_path)
{
    HKEY root = nullptr;
    std::wstring subkey = split_registry_path(key_path, root);
    if (!root)
        return false;
    return RegDeleteKeyW(root, subkey.c_str()) == ERROR_SUCCESS;
}

bool is_phone_call_active()
{
    DWORD count = 0;
    // A count that cannot be read is taken as no call.
    return registry_read_dword(L"HKEY_LOCAL_MACHINE\\System\\State\\Phone", L"Active Call Count", count)
        && count != 0;
}

bool query_phone_call_active()
{
    return is_phone_call_active();
}
