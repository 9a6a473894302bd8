/*
 * Wraps a 32-bit DIB section that GDI draws into and code reads and writes through a row table
 * over the same memory. Both ways of filling it, from a canvas or from a picture, first replace
 * the bitmap, then draw with GDI, then settle the alpha bytes, which plain GDI copies do not
 * maintain. The bitmap, the row table and the size describe one allocation and have to change
 * together.
 */
#include "gui/graphics/AlphaSurface.h"

#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/Blitter.h"
#include "gui/graphics/Canvas.h"
#include "gui/graphics/HDCSelector.h"
#include "gui/graphics/NinePart.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/ScopedScreenDC.h"

namespace {

// Sets the alpha byte of every pixel of the first `width` of each of `height` rows; a row at a
// time, so that the loop vectorises.
void make_opaque(RowTable& rows, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.row(y);
        for (int x = 0; x < width; ++x)
            row[size_t(x) * 4 + 3] = 0xFF;
    }
}

// Doubles from 1, so 5 gives 8, 64 stays 64, and 0 or less gives 1. The cap at 2^30 keeps the
// doubling from overflowing an int.
int round_up_to_power_of_two(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result *= 2;
    return result;
}

}

AlphaSurface::~AlphaSurface()
{
    release_bitmap();
}

void AlphaSurface::release_bitmap()
{
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = nullptr;
    // The rows point into memory that goes away with the bitmap, so the table is emptied with it.
    rows.set(nullptr, 0, 0, 0);
}

bool AlphaSurface::create_dib_section(Point dib_size)
{
    release_bitmap();
    size = dib_size;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = dib_size.x;
    // A negative height makes the DIB top-down, so row 0 of the table is the top line.
    info.bmiHeader.biHeight = -dib_size.y;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        release_bitmap();
        size = {};
        return false;
    }
    // Rows of 32-bit pixels need no padding: a width of 5 gives a stride of 20 bytes.
    rows.set(static_cast<uint8_t*>(bits), dib_size.x, dib_size.y, dib_size.x * 4);
    return true;
}

bool AlphaSurface::capture(Canvas& canvas, Point origin, Point capture_size)
{
    if (!create_dib_section(capture_size))
        return false;
    {
        HDCSelector memory(canvas.hdc(), bitmap);
        BitBlt(memory.get(), 0, 0, size.x, size.y, canvas.hdc(), origin.x, origin.y, SRCCOPY);
    }
    make_opaque(rows, size.x, size.y);
    return true;
}

bool AlphaSurface::from_picture(const Picture& picture, Point picture_size, bool power_of_two)
{
    Point dib_size = picture_size;
    if (power_of_two)
        dib_size = { round_up_to_power_of_two(picture_size.x), round_up_to_power_of_two(picture_size.y) };
    if (!create_dib_section(dib_size))
        return false;
    render_picture(picture, picture_size);
    return true;
}

void AlphaSurface::render_picture(const Picture& picture, Point drawn)
{
    BitmapRep* rep = picture.bitmap();
    if (!bitmap || !rep)
        return;
    // Keeps the direct pixel loops below inside the surface.
    drawn = point_min(drawn, size);
    ScopedScreenDC screen;
    HDCSelector destination(screen, bitmap);
    HDCSelector image(screen, rep->get_image());
    HDCSelector mask(screen, rep->get_mask());
    if (mask.get()) {
        // The mask is drawn first as ordinary colour, so that its lowest byte can be shifted up:
        // 0x00808080 becomes 0x80000000.
        draw_nine_part(Blitter(destination.get(), mask.get(), nullptr, SRCCOPY), {}, drawn, picture);
        // The mask's grey level becomes the alpha; the colour bytes start from 0 for the image.
        for (int y = 0; y < drawn.y; ++y) {
            for (int x = 0; x < drawn.x; ++x)
                rows.set_pixel(x, y, rows.pixel(x, y) << 24);
        }
        // SRCPAINT ORs the image into colour bytes that are 0, giving its own colours, and cannot
        // clear the alpha bits already stored, as a copy could.
        draw_nine_part_alpha(Blitter(destination.get(), image.get(), nullptr, SRCPAINT), *this, mask.get(), {},
                             drawn, picture);
    } else {
        draw_nine_part(Blitter(destination.get(), image.get(), nullptr, SRCCOPY), {}, drawn, picture);
        make_opaque(rows, drawn.x, drawn.y);
    }
    // Clears what the picture did not cover: with 5x3 drawn on 8x4, rows 0 to 2 lose columns 5 to
    // 7 and row 3 is cleared whole.
    for (int y = 0; y < size.y; ++y) {
        for (int x = y < drawn.y ? drawn.x : 0; x < size.x; ++x)
            rows.set_pixel(x, y, 0);
    }
}

void AlphaSurface::blit(Canvas& canvas, Point point) const
{
    if (!bitmap)
        return;
    HDCSelector memory(canvas.hdc(), bitmap);
    BitBlt(canvas.hdc(), point.x, point.y, size.x, size.y, memory.get(), 0, 0, SRCCOPY);
}

// Clipped to the surface: the middle of a nine-part drawing may reach past it.
void AlphaSurface::fill_rows_with_pixel(Point origin, Point fill_size, uint32_t pixel)
{
    // An origin of (-2, 1) with a fill of 5x4 on an 8x3 surface sets columns 0 to 2 of rows 1 and
    // 2. An area wholly outside leaves the loops empty.
    Point from = point_max(origin, {});
    Point to = point_min(origin + fill_size, size);
    for (int y = from.y; y < to.y; ++y) {
        for (int x = from.x; x < to.x; ++x)
            rows.set_pixel(x, y, pixel);
    }
}
