/*
 * Scans Linux's /proc/self/maps line by line; the slash before the name ties the match to the
 * start of a path component.
 */
#include "host/testing/LoadedLibraries.h"

#include <fstream>

namespace cehost::testing {

bool is_library_loaded(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    const std::string file_start = "/" + name;
    std::string line;
    while (std::getline(maps, line))
        if (line.find(file_start) != std::string::npos)
            return true;
    return false;
}

}
