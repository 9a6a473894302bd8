// Arbitrary bytes as a language file, in either encoding.
#include "FuzzDevice.h"

#include "base/StringTable.h"
#include "base/TextFile.h"

#include <cstdlib>

// Gives the same file to two readers: StringTable, whose entries must have a key and a value free
// of line breaks, and read_text, which must keep to a byte limit taken from the input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_fuzz_device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20) || !put_input(L"\\input.lng", data, size))
        return 0;
    StringTable table(L"\\input.lng");
    for (const auto& [key, value] : table.entries) {
        if (key.empty())
            abort();
        if (value.find_first_of(L"\r\n") != std::wstring::npos)
            abort();
    }
    File file(L"\\input.lng", File::READ);
    int max_bytes = size > 0 ? data[0] : 0;
    file.seek(size > 1 ? data[1] % 8 : 0);
    std::string narrow;
    std::wstring wide;
    read_text(file, narrow, wide, max_bytes);
    // A first byte of 10 allows at most 10 narrow characters or 5 wide ones.
    if (narrow.size() > size_t(max_bytes) || wide.size() * 2 > size_t(max_bytes))
        abort();
    return 0;
}
