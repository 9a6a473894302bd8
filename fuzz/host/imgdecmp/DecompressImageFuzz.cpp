// Any bytes given to the image decompressor end in a bitmap or a clean failure.
#include <windows.h>
#include <imgdecmp.h>

#include <algorithm>
#include <cstring>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t position;
};

DWORD read_input(LPSTR buffer, DWORD size, LPARAM param)
{
    auto* in = reinterpret_cast<Input*>(param);
    size_t n = std::min(size_t(size), in->size - in->position);
    std::memcpy(buffer, in->data + in->position, n);
    in->position += n;
    return DWORD(n);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the depth asked for, so that every output layout is exercised.
    if (size < 1)
        return 0;
    static const int depths[] = { 1, 4, 8, 16, 24, 32 };
    Input in { data + 1, size - 1, 0 };
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info {};
    info.dwSize = sizeof(info);
    info.phBM = &bitmap;
    info.iBitDepth = depths[data[0] % 6];
    info.lParam = reinterpret_cast<LPARAM>(&in);
    info.iScale = 100;
    info.iMaxWidth = 2000;
    info.iMaxHeight = 2000;
    info.pfnGetData = read_input;
    info.crTransparentOverride = 0xFFFFFFFF;
    HRESULT hr = DecompressImageIndirect(&info);
    if (hr >= 0 != (bitmap != nullptr))
        __builtin_trap();
    if (bitmap)
        DeleteObject(bitmap);
    return 0;
}
