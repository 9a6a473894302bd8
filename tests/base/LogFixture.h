#pragma once
// Switches the log on through the registry, as a user would, and reads back what it wrote.
#include "DeviceFiles.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Registry.h"

#include <windows.h>

inline bool set_logging(DWORD value)
{
    RegistryKey key;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zarn", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(),
                        &disposition)
        != ERROR_SUCCESS)
        return false;
    return RegSetValueExW(key.get(), L"Log", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)
        == ERROR_SUCCESS;
}

inline std::wstring log_path()
{
    return L"\\Temp\\" + app_name() + L".txt";
}

// Switching the log off closes its file, which the log shares for reading only while it writes.
inline Bytes log_bytes()
{
    set_logging(0);
    get_log();
    return read_device_file(log_path());
}

// The log's text after its byte-order mark; "<no mark>" when the file does not start with one.
inline std::wstring log_text()
{
    Bytes bytes = log_bytes();
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
        return L"<no mark>";
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(wchar_t(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}
