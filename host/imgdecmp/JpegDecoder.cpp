// JPEG through libjpeg-turbo. Its errors return here by longjmp, so the decoding frame holds no
// object with a destructor between the setjmp and the end.
#include "host/imgdecmp/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace cehost {

namespace {

// libjpeg knows only a pointer to `base`. It has to stay the first member, because the callbacks
// cast that pointer back to the whole structure.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

// libjpeg requires that its error exit doesn't return, so control jumps to the setjmp in
// decode_jpeg.
[[noreturn]] void on_error(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings are not printed; a premature end of the data counts as a failure.
void on_message(j_common_ptr info, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    // Warnings have level -1. On a premature end libjpeg carries on with a made-up end marker, so
    // without this flag a cut file would pass as complete.
    if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

void no_output(j_common_ptr) {}

bool read_pixels(jpeg_decompress_struct& info, int max_width, int max_height, DecodedImage& out)
{
    jpeg_read_header(&info, TRUE);
    // Set after the header, which chooses a default colour space, and before the start of
    // decompression, which fixes the output format.
    info.out_color_space = JCS_EXT_RGBA;
    int w = int(info.image_width), h = int(info.image_height);
    // The limits are tested before the allocation, so a huge size in the header costs no memory.
    if (w <= 0 || h <= 0 || w > max_width || h > max_height || w > max_image_side || h > max_image_side ||
        int64_t(w) * h > max_image_pixels)
        return false;
    try {
        out.rgba.assign(size_t(w) * h * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    jpeg_start_decompress(&info);
    if (int(info.output_width) != w || int(info.output_height) != h || info.output_components != 4)
        return false;
    while (info.output_scanline < info.output_height) {
        // Rows are decoded straight into the result: with w = 100, scanline 2 starts at byte 800.
        JSAMPROW row = &out.rgba[size_t(info.output_scanline) * w * 4];
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    out.width = w;
    out.height = h;
    return true;
}

}

bool decode_jpeg(const uint8_t* data, size_t size, int max_width, int max_height, DecodedImage& out)
{
    jpeg_decompress_struct info;
    ErrorManager err;
    // Fills in all the default handlers, so the replacements have to follow it.
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = on_error;
    err.base.emit_message = on_message;
    err.base.output_message = no_output;
    err.truncated = false;
    jpeg_create_decompress(&info);
    // Zero on the direct call; 1 when on_error jumps back, and then the decompressor is released
    // here.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    bool ok = read_pixels(info, max_width, max_height, out) && !err.truncated;
    jpeg_destroy_decompress(&info);
    return ok;
}

}
