// Any URL text is canonicalised and cracked within the caller's buffers, or refused.
#include <windows.h>
#include <wininet.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes make one UTF-16 unit, so lone surrogates and every BMP character occur.
    std::wstring url;
    for (size_t i = 0; i + 1 < size; i += 2)
        url.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
    DWORD length = DWORD(3 * url.size() + 32);
    std::vector<WCHAR> canonical(length + 1, 0x7777);
    if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, 0))
        return 0;
    if (canonical[3 * url.size() + 32] != 0x7777)
        __builtin_trap();
    std::vector<WCHAR> host(length + 1), path(length + 1);
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = length + 1;
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = length + 1;
    parts.dwExtraInfoLength = size % 2;
    InternetCrackUrlW(canonical.data(), length, ICU_DECODE, &parts);
    return 0;
}
