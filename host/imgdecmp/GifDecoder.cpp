// The first image of a GIF through giflib, placed on the file's logical screen. Records are
// read one by one, so the frames after the first are never decoded.
#include "host/imgdecmp/ImageDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace cehost {

namespace {

// The reading state that giflib hands back through UserData. It borrows the bytes, and position
// never passes size, so the subtraction in read_source can't wrap.
struct Source {
    const uint8_t* data;
    size_t size;
    size_t position;
};

int read_source(GifFileType* gif, GifByteType* buffer, int wanted)
{
    auto* s = static_cast<Source*>(gif->UserData);
    // A negative request counts as 0 and a long one is cut to what is left: with 10 bytes
    // remaining, a request for 256 copies 10. The short count is how giflib learns that the data
    // ended.
    size_t n = std::min(size_t(wanted > 0 ? wanted : 0), s->size - s->position);
    std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return int(n);
}

// The product is taken in 64 bits and tested apart from the sides: 5000 x 4000 passes both side
// limits, yet its 20,000,000 pixels exceed the 16,777,216 allowed.
bool fits(int w, int h, int max_width, int max_height)
{
    return w > 0 && h > 0 && w <= max_width && h <= max_height && w <= max_image_side && h <= max_image_side &&
           int64_t(w) * h <= max_image_pixels;
}

// Walks all sub-blocks of one extension, since the next record can't be read before they are
// consumed. A graphics control block sets `transparent`; if several precede the image, the last
// one wins.
bool skip_extension(GifFileType* gif, int& transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    while (block) {
        if (code == GRAPHICS_EXT_FUNC_CODE) {
            GraphicsControlBlock control;
            // block[0] is the length of the sub-block and its content starts at block + 1.
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
        }
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

bool read_first_image(GifFileType* gif, int max_width, int max_height, DecodedImage& out)
{
    int transparent = NO_TRANSPARENT_COLOR;
    while (true) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            return false;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!skip_extension(gif, transparent))
                return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        break;
    }
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    // A screen size of zero is replaced by the far edge of the frame: Left 5 and Width 20 give 25.
    int screen_w = gif->SWidth > 0 ? gif->SWidth : frame.Left + frame.Width;
    int screen_h = gif->SHeight > 0 ? gif->SHeight : frame.Top + frame.Height;
    // Frame and screen are checked separately because each sizes a buffer: `line` by the frame's
    // width, the output by the screen.
    if (!map || !fits(frame.Width, frame.Height, max_width, max_height) || !fits(screen_w, screen_h, max_width, max_height))
        return false;
    std::vector<GifPixelType> line;
    try {
        // Zero is transparent black, which is what remains wherever the frame doesn't cover the
        // screen.
        out.rgba.assign(size_t(screen_w) * screen_h * 4, 0);
        line.resize(size_t(frame.Width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
    // every 2nd from 1.
    static const int starts[4] = { 0, 4, 2, 1 }, steps[4] = { 8, 8, 4, 2 };
    // For an interlaced height of 10 the passes visit rows 0 8, then 4, then 2 6, then 1 3 5 7 9,
    // so each row is stored once.
    int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int start = frame.Interlace ? starts[pass] : 0, step = frame.Interlace ? steps[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            // The line is decoded even if its row lies off the screen, because the compressed
            // stream can only be read in sequence.
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                return false;
            int y = frame.Top + row;
            if (y < 0 || y >= screen_h)
                continue;
            for (int col = 0; col < frame.Width; ++col) {
                int x = frame.Left + col;
                if (x < 0 || x >= screen_w)
                    continue;
                uint8_t* px = &out.rgba[(size_t(y) * screen_w + x) * 4];
                int index = line[size_t(col)];
                // An index beyond the colour table keeps the zeroed colour, so it comes out black.
                if (index < map->ColorCount) {
                    px[0] = map->Colors[index].Red;
                    px[1] = map->Colors[index].Green;
                    px[2] = map->Colors[index].Blue;
                }
                px[3] = index == transparent ? 0 : 255;
            }
        }
    }
    out.width = screen_w;
    out.height = screen_h;
    return true;
}

}

bool decode_gif(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out)
{
    Source source { data, size, 0 };
    int error = 0;
    // giflib keeps the address of `source`, which therefore has to outlive the DGifCloseFile
    // below.
    GifFileType* gif = DGifOpen(&source, read_source, &error);
    if (!gif)
        return false;
    bool ok = read_first_image(gif, max_width, max_height, out);
    DGifCloseFile(gif, &error);
    return ok;
}

}
