/*
 * Answers path questions from the host kernel's own functions and stores nothing here, so each
 * call asks afresh.
 */
#include "host/testing/DeviceFolders.h"

#include "host/kernel/DevicePaths.h"
#include "host/kernel/RegistryStore.h"

namespace cehost::testing {

std::string device_root()
{
    return cehost::device_root();
}

std::string host_path(const std::wstring& device_path)
{
    return cehost::host_path_of(device_path.c_str());
}

std::string registry_store_path()
{
    return cehost::registry_store_path();
}

}
