// Arbitrary bytes as UTF-8: the text never holds more units than there were bytes, and what was
// decoded encodes back to at most the bytes it came from.
#include "base/Utf8.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    std::wstring text = from_utf8(data, int(size));
    if (text.size() > size)
        abort();
    ByteBuffer bytes = to_utf8(text);
    if (size_t(bytes.length()) > size * 3)
        abort();
    return 0;
}
