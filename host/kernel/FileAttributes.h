#pragma once
// The device's view of one host entry: attributes, size and times as the find data reports them.
#include <windows.h>

#include <string>

struct stat;

namespace cehost {

DWORD attributes_of(const struct stat& st, bool storage_card);

// Fills `data` for the host entry at `host_path` named `name`; false when it vanished or is a link
// to a folder, or its name does not fit the find data.
bool fill_find_data(const std::string& host_path, const std::wstring& name, bool in_root, WIN32_FIND_DATAW& data);

}
