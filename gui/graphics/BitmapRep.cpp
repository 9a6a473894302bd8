/*
 * Loads a picture's bitmaps, brings them to the skin scale and draws them. Loading fills the
 * loaded_ handles first; these either become the drawing bitmaps as they are or are stretched into
 * new ones and deleted. Drawing then takes one of two paths: nine-part GDI copies, or, for a grey
 * alpha mask, a blend of a cached AlphaSurface rendering with pixels captured from the canvas.
 * That rendering reads the image and mask back through the Picture, so both must be in place
 * before the first draw. Drawing is const yet reorders the cache.
 */
#include "gui/graphics/BitmapRep.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/ZipArchive.h"
#include "gui/graphics/AlphaSurface.h"
#include "gui/graphics/Blitter.h"
#include "gui/graphics/Canvas.h"
#include "gui/graphics/HDCSelector.h"
#include "gui/graphics/ImageLoading.h"
#include "gui/graphics/NinePart.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/PictureKey.h"
#include "gui/graphics/ScopedScreenDC.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

BITMAP bitmap_info(HBITMAP bitmap)
{
    BITMAP info {};
    GetObjectW(bitmap, sizeof info, &info);
    return info;
}

// new = (256 old + a (src - old)) >> 8 on every byte, two bytes at a time in 16-bit lanes.
uint32_t blend(uint32_t old, uint32_t src)
{
    // The weights add up to 256, so a lane holds at most 255 * 256 = 65280 and never carries into
    // its neighbour. With a = 128, old 200 and src 100 give (200 * 128 + 100 * 128) >> 8 = 150;
    // with a = 0 the old pixel is unchanged.
    uint32_t a = src >> 24;
    uint32_t keep = 256 - a;
    uint32_t red_blue = (((old & 0x00FF00FF) * keep + (src & 0x00FF00FF) * a) >> 8) & 0x00FF00FF;
    uint32_t green_alpha = ((((old >> 8) & 0x00FF00FF) * keep + ((src >> 8) & 0x00FF00FF) * a) >> 8) & 0x00FF00FF;
    return red_blue | green_alpha << 8;
}

}

BitmapRep::BitmapRep(const PictureKey& key)
    : scale(key.scale)
{
    if (scale != 1) {
        PictureKey scaled = key;
        scaled.name += L"_x" + std::to_wstring(scale);
        // A file made for this scale is used unstretched, so width and height are then those of
        // the scaled file.
        if (load_image_and_mask(scaled)) {
            keep_loaded();
            return;
        }
    }
    // Without an image the handle stays null, which is what is_valid reports.
    if (!load_image_and_mask(key))
        return;
    if (scale == 1) {
        keep_loaded();
        return;
    }
    ScopedScreenDC screen;
    stretch_to_scale(screen, double(scale));
}

BitmapRep::~BitmapRep()
{
    // Each handle sits in only one member, because loaded_ handles are nulled once moved or
    // deleted, so nothing is deleted twice.
    DeleteObject(image);
    DeleteObject(loaded_image);
    DeleteObject(mask);
    DeleteObject(loaded_mask);
}

// Hands the loaded bitmaps over as the drawing bitmaps; clearing the loaded_ members moves the
// ownership.
void BitmapRep::keep_loaded()
{
    image = loaded_image;
    mask = loaded_mask;
    loaded_image = loaded_mask = nullptr;
    image_size = { width, height };
}

bool BitmapRep::load_image_and_mask(const PictureKey& key)
{
    ZipArchive archive(expand_path(key.base_path));
    std::wstring folder = get_directory(key.base_path);
    find_image(key.name, folder, archive, 0, loaded_image);
    // Masks are looked for only once an image is found, so a failed try for the scaled name leaves
    // neither a mask nor the alpha flag behind for the plain one.
    if (loaded_image) {
        find_image(key.name + L"_1", folder, archive, 0, loaded_mask);
        // A "_1" mask wins; only a "_8" mask turns blending on.
        if (!loaded_mask) {
            find_image(key.name + L"_8", folder, archive, 24, loaded_mask);
            alpha = loaded_mask != nullptr;
        }
        BITMAP info = bitmap_info(loaded_image);
        width = info.bmWidth;
        height = info.bmHeight;
        return true;
    }
    DeleteObject(loaded_mask);
    loaded_mask = nullptr;
    return false;
}

// Needs loaded_image, width and height from a successful load. Ends with either a complete set of
// stretched bitmaps or none, and the loaded ones are gone in both cases.
void BitmapRep::stretch_to_scale(HDC dc, double factor)
{
    BITMAP info = bitmap_info(loaded_image);
    get_log() << "bmp: Width=" << int(info.bmWidth) << " Height=" << int(info.bmHeight)
              << " bmBitsPixel=" << int(info.bmBitsPixel) << " bmPlanes=" << int(info.bmPlanes) << "\n";
    image = CreateCompatibleBitmap(dc, int(width * factor), int(height * factor));
    bool complete = image != nullptr;
    if (image && loaded_mask) {
        BITMAP mask_info = bitmap_info(loaded_mask);
        get_log() << "bitmap_info_a: bmBitsPixel=" << int(mask_info.bmBitsPixel)
                  << " bmPlanes=" << int(mask_info.bmPlanes) << "\n";
        mask = CreateCompatibleBitmap(dc, int(mask_info.bmWidth * factor), int(mask_info.bmHeight * factor));
        // A mask that was loaded but cannot be stretched counts as failure, since the image alone
        // would draw its masked parts as solid.
        complete = mask != nullptr;
    }
    // The selectors end with this block, before the deletions below: GDI does not delete a bitmap
    // still selected into a DC.
    if (complete) {
        if (mask) {
            HDCSelector from(dc, loaded_mask), to(dc, mask);
            copy_or_stretch(to.get(), factor, from.get(), width, height, SRCCOPY);
        }
        HDCSelector from(dc, loaded_image), to(dc, image);
        copy_or_stretch(to.get(), factor, from.get(), width, height, SRCCOPY);
        image_size = { int(width * factor), int(height * factor) };
    }
    DeleteObject(loaded_image);
    DeleteObject(loaded_mask);
    loaded_image = loaded_mask = nullptr;
    if (!complete) {
        DeleteObject(image);
        DeleteObject(mask);
        image = mask = nullptr;
    }
}

void BitmapRep::draw(Canvas& canvas, Point start, Point end, const Picture& picture) const
{
    Point size = end - start;
    if (size.x <= 0 || size.y <= 0)
        return;
    if (alpha) {
        // Only the part inside the clip is blended: that is all the canvas takes.
        const RECT& clip = canvas.clip();
        const Point from = point_max(start, { int(clip.left), int(clip.top) });
        const Point to = point_min(end, { int(clip.right), int(clip.bottom) });
        if (to.x <= from.x || to.y <= from.y)
            return;
        // A surface that cannot be made skips this picture rather than blend with nothing.
        AlphaSurface below;
        // Rendered at the full size, not the clipped one, because the nine-part geometry depends
        // on the whole area; the clip then only picks which pixels are read.
        const AlphaSurface* picture_surface = rendered_at(picture, size);
        if (!picture_surface || !below.capture(canvas, from, to - from))
            return;
        RowTable& rows = below.get_rows();
        const RowTable& source = picture_surface->get_rows();
        // Where the clipped area begins inside the rendering: with start.x 10 and a clip from 25
        // the offset is 15, so captured column 0 is blended with picture column 15.
        const Point offset = from - start;
        const int width = to.x - from.x;
        for (int y = 0; y < to.y - from.y; ++y) {
            uint8_t* out = rows.row(y);
            const uint8_t* in = source.row(y + offset.y) + size_t(offset.x) * 4;
            for (int x = 0; x < width; ++x) {
                uint32_t old, src;
                std::memcpy(&old, out + size_t(x) * 4, 4);
                std::memcpy(&src, in + size_t(x) * 4, 4);
                const uint32_t mixed = blend(old, src);
                std::memcpy(out + size_t(x) * 4, &mixed, 4);
            }
        }
        below.blit(canvas, from);
        return;
    }
    HDCSelector image_dc(canvas.hdc(), image);
    HDCSelector mask_dc(canvas.hdc(), mask);
    draw_nine_part(Blitter(canvas.hdc(), image_dc.get(), mask_dc.get(), SRCCOPY), start, end, picture);
}

// Finds or makes the rendering for this size and geometry. The cache owns the result and a later
// call may evict it, so use the pointer before asking again. Null means that the surface could not
// be made, and the cache is then unchanged.
const AlphaSurface* BitmapRep::rendered_at(const Picture& picture, Point size) const
{
    auto same = [&](const Rendered& r) {
        return r.size == size && r.origin == picture.get_origin() && r.inner_corner == picture.get_inner_corner()
            && r.inner_far_corner == picture.get_inner_far_corner() && r.outer_corner == picture.get_outer_corner()
            && r.stretched == picture.is_stretched();
    };
    auto found = std::find_if(rendered.begin(), rendered.end(), same);
    if (found == rendered.end()) {
        auto surface = std::make_unique<AlphaSurface>();
        if (!surface->from_picture(picture, size, false))
            return nullptr;
        // The last entry is the one least recently drawn; it goes only after its replacement has
        // been rendered.
        if (rendered.size() == rendered_kept)
            rendered.pop_back();
        rendered.insert(rendered.begin(), Rendered { picture.get_origin(), picture.get_inner_corner(),
            picture.get_inner_far_corner(), picture.get_outer_corner(), picture.is_stretched(), size,
            std::move(surface) });
        return rendered.front().surface.get();
    }
    // Moves the hit to the front and keeps the order of the rest: with A B C D and a hit on C the
    // list becomes C A B D. Only the owning pointers move, not the surfaces.
    std::rotate(rendered.begin(), found, found + 1);
    return rendered.front().surface.get();
}

bool BitmapRep::is_transparent_at(Point point, Point start, Point end, const Picture& picture) const
{
    Point mapped = picture.map_point(point, start, end - start);
    // A -1 on either axis means the point maps to no pixel of the image.
    if (mapped.x == -1 || mapped.y == -1)
        return true;
    // Without a mask every mapped point is opaque.
    if (!mask)
        return false;
    ScopedScreenDC screen;
    HDCSelector mask_dc(screen, mask);
    // Only pure black counts as transparent, so the faintest grey of an alpha mask is still a hit.
    return GetPixel(mask_dc.get(), mapped.x, mapped.y) == 0;
}
