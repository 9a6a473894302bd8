#pragma once
// The host's own libraries as this process has them, for tests of what a program loads and when.
#include <string>

namespace cehost::testing {

// Whether a shared object whose file name starts with `name` ("libSDL2") is mapped into this process.
bool is_library_loaded(const std::string& name);

}
