// Arbitrary bytes as a skin archive: every walk ends, and reads stay inside their entry.
#include "FuzzDevice.h"

#include "base/ZipArchive.h"

#include <cstdlib>

// Walks the input's entries as an archive, aborting unless each lies inside the file and reads out
// at exactly its stated size.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_fuzz_device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20) || !put_input(L"\\input.zip", data, size))
        return 0;
    ZipArchive zip(L"\\input.zip");
    char buffer[512];
    for (std::wstring name = zip.next_entry(); !name.empty(); name = zip.next_entry()) {
        if (zip.size() < 0 || zip.entry_offset() + zip.size() > int(size))
            abort();
        int total = 0;
        for (int n; (n = zip.read(buffer, int(sizeof buffer))) > 0;)
            total += n;
        if (total != zip.size())
            abort();
        // The next call of next_entry starts from wherever these moves leave the position, not
        // from the entry's end.
        zip.seek(0);
        zip.skip(3);
        zip.skip(-7);
    }
    zip.find_entry(L"default.skin");
    return 0;
}
