#pragma once
// Registry access by full key path: a root name ("HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE",
// "HKEY_USERS", "HKEY_CURRENT_USER"), one separator, then the subkey. The empty value name is
// the key's default value. Failures return false and leave outputs unchanged.
#include <windows.h>

#include <string>

bool starts_with(const std::wstring& text, const std::wstring& prefix);
// The subkey; empty, with root left as it was, for a path without a known root.
std::wstring split_registry_path(const std::wstring& key_path, HKEY& root);
bool registry_write_string(const std::wstring& key_path, const std::wstring& value_name, const std::wstring& text);
// Both readers create a missing key.
bool registry_read_string(const std::wstring& key_path, const std::wstring& value_name, std::wstring& text);
bool registry_read_dword(const std::wstring& key_path, const std::wstring& value_name, DWORD& value);
// Deletes the key with everything under it.
bool registry_delete_key(const std::wstring& key_path);

// Whether a phone call is active ("Active Call Count" under "HKEY_LOCAL_MACHINE\System\State\Phone").
bool is_phone_call_active();
bool query_phone_call_active();

// Closes an open key when its scope ends.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey()
    {
        if (key)
            RegCloseKey(key);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY* out() { return &key; }
    HKEY get() const { return key; }

private:
    HKEY key { nullptr };
};
