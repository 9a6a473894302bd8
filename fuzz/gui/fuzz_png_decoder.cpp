// The PNG decoder over arbitrary bytes: skin folders may hold any file under a .png name.
#include "gui/graphics/PngDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PngDecoder decoder;
    decoder.decode(data, size);
    size_t pixels = size_t(decoder.width()) * decoder.height();
    // Copying touches the whole image; keep that to images a skin could hold.
    if (pixels > 0 && pixels <= 1 << 20) {
        std::vector<uint8_t> bgra(pixels * 4);
        decoder.copy_bgra(bgra.data());
    }
    return 0;
}
