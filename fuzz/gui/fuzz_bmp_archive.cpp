// Arbitrary bytes as a skin archive holding pictures: every entry is looked up as a picture, read
// raw as a BMP and through the image decompressor, with the headers walked again for their method.
#include "../base/FuzzDevice.h"

#include "base/ZipArchive.h"
#include "gui/graphics/ImageLoading.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_fuzz_device();
    setenv("CEHOST_DISPLAY", "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20) || !put_input(L"\\pictures.skin", data, size))
        return 0;
    ZipArchive archive(L"\\pictures.skin");
    std::vector<std::wstring> names;
    for (std::wstring name = archive.next_entry(); !name.empty() && names.size() < 16; name = archive.next_entry())
        names.push_back(name);
    names.push_back(L"missing.bmp");
    for (const std::wstring& name : names) {
        HBITMAP bitmap = nullptr;
        load_zipped_image(archive, name, bitmap);
        DeleteObject(bitmap);
        bitmap = nullptr;
        decompress_zip_entry(archive, name, 24, bitmap);
        DeleteObject(bitmap);
    }
    return 0;
}
