// The registry store file lies in the device root, where anything may have written it: any bytes
// decode to a tree or to nothing, and a tree that decodes encodes back to the same bytes.
#include "host/kernel/RegistryStore.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    cehost::RegistryRoots roots;
    if (cehost::decode_registry(bytes, roots) && cehost::encode_registry(roots) != bytes)
        std::abort();
    return 0;
}
