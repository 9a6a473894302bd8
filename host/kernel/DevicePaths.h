#pragma once
// The device's one file tree, rooted at "\", on a host folder (the device root). Device paths take
// "\" or "/"; lookup is case-insensitive and keeps the stored case; "." and ".." are resolved
// lexically and never leave the root; a relative path starts at the root.
#include <string>
#include <string_view>

namespace cehost {

// The device root's host folder (CEHOST_ROOT, else the user's data folder), made on first use.
const std::string& device_root();

// A host folder inside the device root, readable by its user only, that no device path reaches;
// the registry store and the named-object locks live there. Empty when it cannot be made.
const std::string& host_state_folder();

// Whether a folder of the root with this name is a storage card (CEHOST_CARDS).
bool is_storage_card(std::wstring_view name);

// The device's name for a host directory entry; false when the host name cannot be a device name
// (it holds a "\" or is not UTF-8).
bool device_name_of(std::string_view host_name, std::wstring& name);

struct HostPath {
    std::string path;        // the host path: found entries in their stored case, the rest as given
    std::string parent;      // the host folder that holds the last component
    std::wstring name;       // the last component: its stored name when found, else as given
    std::string given;       // the last component as given, in UTF-8
    bool is_root { false };
    bool parent_found { false }; // every folder above the last component exists
    bool found { false };        // the entry exists; a link to a folder does not count
    bool in_root { false };      // the entry lies directly in the root folder
};

// Maps a device path onto the host; false, with the last error set, for an empty path or a name that
// cannot be a host name.
bool map_device_path(const wchar_t* device_path, HostPath& out);

// The host path of a device path; empty when it cannot be mapped.
std::string host_path_of(const wchar_t* device_path);

}
