// A response's raw header block over arbitrary bytes, taken as 16-bit text units: the server
// chooses every one of them.
#include "gui/runtime/HttpHeaders.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly as long as the text, so a read past the given length is caught.
    std::vector<wchar_t> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
    read_raw_headers(text.data(), text.size(), [](const std::wstring& name, const std::wstring& value) {
        int length = 0, first = 0, last = 0, total = 0;
        if (name == L"content-length")
            parse_content_length(value, length);
        if (name == L"content-range" && parse_content_range(value, first, last, total)
            && (first < 0 || first > last || last >= total))
            __builtin_trap();
    });
    return 0;
}
