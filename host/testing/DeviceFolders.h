#pragma once
// Where device paths lie on the host, for tests that build fixtures with host tools or look at
// what the program wrote.
#include <string>

namespace cehost::testing {

// The host folder of "\".
std::string device_root();
// The host path of a device path ("\My Documents\a.txt"), found case-insensitively like the
// device's own lookup; empty when it cannot be mapped.
std::string host_path(const std::wstring& device_path);
// The host file that holds the registry; it need not exist yet.
std::string registry_store_path();

}
