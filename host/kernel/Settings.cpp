/*
 * Reads the environment anew at each call; a variable set to nothing counts as unset.
 */
#include "host/kernel/Settings.h"

#include <cstdlib>

namespace cehost {

std::string host_setting(const char* name, const char* fallback)
{
    std::string variable = std::string("CEHOST_") + name;
    const char* value = std::getenv(variable.c_str());
    return value && *value ? value : fallback;
}

}
