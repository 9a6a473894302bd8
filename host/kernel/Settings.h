#pragma once
// The host's settings: environment variables named CEHOST_<name>.
#include <string>

namespace cehost {

// The value of CEHOST_<name>, or `fallback` when it is unset or empty.
std::string host_setting(const char* name, const char* fallback = "");

}
