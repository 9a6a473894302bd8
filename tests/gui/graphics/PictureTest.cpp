/*
 * Loads small pictures through Picture and PictureCache and checks them mostly by drawing on a
 * DibTarget and reading pixels back. Files are normally written before the load, loose under
 * /skins or inside a zip archive, because even a failed load is remembered in the cache while a
 * handle to it lives. Distinct colours tell which file was chosen, and suffixed files (_1, _8,
 * _x2) supply masks and a scaled variant. A known background shows what masks, blending and clips
 * leave untouched.
 */
#include "GraphicsFixtures.h"

#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/Canvas.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/PictureCache.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// No archive is written under this path, so pictures named with it are found as loose files in
// /skins.
const std::wstring skin = L"/skins/test.skin";

void write_picture(const std::wstring& name, const Bytes& png)
{
    // The result is ignored, as the call also fails when the folder exists already.
    CreateDirectoryW(L"/skins", nullptr);
    write_device_file(L"/skins/" + name, png);
}

// The colour a whole-picture drawing shows at its top-left pixel; 0xFFFFFFFF for no image.
uint32_t drawn_colour(const Picture& picture)
{
    // An empty handle has no bitmap and a failed load has an invalid one. Both give a value with
    // its top byte set, which no 0xRRGGBB colour has.
    if (!picture.bitmap() || !picture.bitmap()->is_valid())
        return 0xFFFFFFFF;
    DibTarget target(1, 1);
    Canvas canvas(target.dc(), {}, { 1, 1 });
    picture.draw(canvas, {}, { 1, 1 });
    return target.at(0, 0);
}

}

TEST(PictureCache, SharesOneBitmapPerKeyAndFreesItWithTheLastHandle)
{
    write_picture(L"button.png", rgb_png(4, 3, [](int, int) { return 0x102030u; }));
    // Holds only while no Picture is alive: the cache comes into being with the first handle, even
    // an empty one, and goes with the last.
    EXPECT_FALSE(PictureCache::exists());
    {
        Picture a, b, c;
        // The third argument is not part of the key, so a and b share a bitmap though they differ
        // in it; the fourth, the scale, is, so c gets its own entry.
        a.load(skin, L"button", false, 1);
        b.load(skin, L"button", true, 1);
        ASSERT_TRUE(a.bitmap()->is_valid());
        EXPECT_EQ(a.bitmap(), b.bitmap());
        EXPECT_EQ(PictureCache::entry_count(), 1u);
        c.load(skin, L"button", false, 2);
        EXPECT_NE(c.bitmap(), a.bitmap());
        EXPECT_EQ(PictureCache::entry_count(), 2u);
        c.reset();
        EXPECT_EQ(PictureCache::entry_count(), 1u);

        // Makes a handle its own source, then assigns b the bitmap it already holds. If either
        // step lost a reference, resetting a and b would free the entry while copy still needs it.
        Picture& same = a;
        a = same;
        b = a;
        Picture copy(a);
        EXPECT_EQ(copy.bitmap(), a.bitmap());
        a.reset();
        b.reset();
        EXPECT_EQ(PictureCache::entry_count(), 1u);
        copy.reset();
        EXPECT_EQ(PictureCache::entry_count(), 0u);
        EXPECT_TRUE(PictureCache::exists());
    }
    EXPECT_FALSE(PictureCache::exists());
    Picture again;
    EXPECT_TRUE(PictureCache::exists());
}

TEST(PictureCache, KeepsAFailedLoadWithoutTryingAgain)
{
    // The file does not exist yet. The failed load leaves a bitmap that is present but invalid,
    // and missing keeps it in the cache, so second gets the same failure although the file is
    // there by then.
    Picture missing(skin, L"later", false);
    ASSERT_NE(missing.bitmap(), nullptr);
    EXPECT_FALSE(missing.bitmap()->is_valid());
    EXPECT_EQ(missing.get_size(), (Point { 0, 0 }));
    write_picture(L"later.png", rgb_png(2, 2, [](int, int) { return 0xFFFFFFu; }));
    Picture second(skin, L"later", false);
    EXPECT_EQ(second.bitmap(), missing.bitmap());
    EXPECT_FALSE(second.bitmap()->is_valid());
}

TEST(Picture, EmptyHandleDrawsNothingAndIsTransparent)
{
    DibTarget target(4, 4, 0x00FF00);
    Canvas canvas(target.dc(), {}, { 4, 4 });
    Picture empty;
    empty.draw(canvas, {}, { 4, 4 });
    EXPECT_EQ(target.at(1, 1), 0x00FF00u);
    EXPECT_TRUE(empty.is_transparent_at({ 1, 1 }, {}, { 4, 4 }));
    EXPECT_EQ(empty.bitmap(), nullptr);
}

TEST(Picture, ClampsPointsToItsBitmap)
{
    write_picture(L"small.png", rgb_png(30, 20, [](int, int) { return 0u; }));
    Picture p(skin, L"small", false);
    // After loading, the outer corner is the bitmap's size. The setters then clamp each coordinate
    // on its own to 0..30 and 0..20, both ends included: { 31, -1 } becomes { 30, 0 }.
    EXPECT_EQ(p.get_outer_corner(), (Point { 30, 20 }));
    p.set_origin({ -5, 3 });
    p.set_inner_corner({ 10, 40 });
    p.set_inner_far_corner({ 31, -1 });
    p.set_outer_corner({ 1000, 1000 });
    EXPECT_EQ(p.get_origin(), (Point { 0, 3 }));
    EXPECT_EQ(p.get_inner_corner(), (Point { 10, 20 }));
    EXPECT_EQ(p.get_inner_far_corner(), (Point { 30, 0 }));
    EXPECT_EQ(p.get_outer_corner(), (Point { 30, 20 }));
}

TEST(Picture, MapsDrawnPointsBackToTheBitmap)
{
    // A drawing from 0 to 50 of a source split at 0, 10, 20 and 30. The outer tens map one to one,
    // so 45, five from the end, gives 25. At 25, 15 into the middle, stretching adds 15 * 10 / 30
    // = 5 and tiling 15 % 10 = 5, both giving 15. Points outside the drawing give -1.
    struct Case {
        int p;
        bool stretch;
        int expected;
    } cases[] = { { 0, true, 0 }, { 10, true, 10 }, { 25, true, 15 }, { 25, false, 15 }, { 45, true, 25 },
        { 50, true, -1 }, { -1, false, -1 }, { 39, false, 19 }, { 40, false, 20 } };
    for (const Case& c : cases)
        EXPECT_EQ(map_nine_grid_axis(c.p, 0, 50, 0, 10, 20, 30, c.stretch), c.expected) << c.p << " " << c.stretch;
    // With both inner corners at 10 the middle has no width to tile by, and a point in it maps to
    // 0.
    EXPECT_EQ(map_nine_grid_axis(25, 0, 50, 0, 10, 10, 30, false), 0);
}

TEST(Picture, PrefersTheScaledVariantAndElseStretchesAtLoad)
{
    // plain is opaque red on its left half, white (and masked out) on the right.
    write_picture(L"plain.png", rgb_png(4, 3, [](int x, int) { return x < 2 ? 0xFF0000u : 0xFFFFFFu; }));
    write_picture(L"plain_1.png", grey_png(4, 3, [](int x, int) { return uint8_t(x < 2 ? 255 : 0); }));
    // The plain name has only a _1 mask and the _x2 file only an _8 mask, so a true is_alpha
    // proves which masks were taken.
    write_picture(L"both.png", rgb_png(4, 3, [](int, int) { return 0xFF0000u; }));
    write_picture(L"both_1.png", grey_png(4, 3, [](int, int) { return uint8_t(255); }));
    write_picture(L"both_x2.png", rgb_png(8, 6, [](int, int) { return 0x0000FFu; }));
    write_picture(L"both_x2_8.png", grey_png(8, 6, [](int, int) { return uint8_t(255); }));

    // The scaled variant comes with its own masks, not those of the plain name.
    Picture both;
    both.load(skin, L"both", false, 2);
    ASSERT_TRUE(both.bitmap()->is_valid());
    EXPECT_EQ(both.bitmap()->get_size(), (Point { 8, 6 }));
    EXPECT_TRUE(both.bitmap()->is_alpha());
    Picture plain;
    plain.load(skin, L"plain", false, 2);
    ASSERT_TRUE(plain.bitmap()->is_valid());
    EXPECT_FALSE(plain.bitmap()->is_alpha());
    // With no plain_x2 file, the size stays that of the file, 4 x 3, while the image and its mask
    // are stretched to 8 x 6.
    EXPECT_EQ(plain.bitmap()->get_size(), (Point { 4, 3 }));
    EXPECT_EQ(plain.bitmap()->get_image_size(), (Point { 8, 6 }));
    BITMAP mask {};
    ASSERT_NE(GetObjectW(plain.bitmap()->get_mask(), sizeof mask, &mask), 0);
    EXPECT_EQ(mask.bmWidth, 8);
    EXPECT_EQ(mask.bmHeight, 6);

    DibTarget target(8, 6, 0x00FF00);
    Canvas canvas(target.dc(), {}, { 8, 6 });
    plain.set_outer_corner({ 8, 6 });
    plain.set_inner_far_corner({ 8, 6 });
    plain.draw(canvas, {}, { 8, 6 });
    // Doubling moves the edge of the mask from column 2 to column 4: column 3 is the last red one
    // and column 4 onwards keeps the green.
    EXPECT_EQ(target.at(3, 5), 0xFF0000u);
    EXPECT_EQ(target.at(4, 0), 0x00FF00u);
    EXPECT_EQ(target.at(7, 5), 0x00FF00u);
    both.draw(canvas, {}, { 8, 6 });
    // Blended at full alpha: (256 old + 255 (src - old)) >> 8 is one below the source's 255.
    EXPECT_EQ(target.at(7, 5), 0x0000FEu);
}

TEST(Picture, PrefersTheArchiveAndStopsAtACorruptEntry)
{
    CreateDirectoryW(L"/skins", nullptr);
    write_picture(L"back.png", rgb_png(2, 2, [](int, int) { return 0xFF0000u; }));
    write_picture(L"broken.png", rgb_png(2, 2, [](int, int) { return 0xFF0000u; }));
    write_picture(L"icon.png", rgb_png(1, 1, [](int, int) { return 0xFF0000u; }));
    // Loose files for the same three names are red, so blue and green prove the archive was used.
    // BACK.BMP and Icon.GIF are found for back and icon whatever their case.
    write_device_file(L"/skins/zipped.skin",
        zip_archive({ { "readme.txt", Bytes(5, 'x') }, { "BACK.BMP", solid_bmp(0x0000FF) },
            { "broken.gif", Bytes(40, 0x47) }, { "Icon.GIF", solid_gif(0x00FF00) } }));

    Picture back(L"/skins/zipped.skin", L"back", false);
    ASSERT_TRUE(back.bitmap()->is_valid());
    DibTarget target(2, 2);
    Canvas canvas(target.dc(), {}, { 2, 2 });
    back.draw(canvas, {}, { 2, 2 });
    EXPECT_EQ(target.at(1, 1), 0x0000FFu);

    Picture icon(L"/skins/zipped.skin", L"icon", false);
    ASSERT_TRUE(icon.bitmap()->is_valid());
    icon.draw(canvas, {}, { 1, 1 });
    EXPECT_EQ(target.at(0, 0), 0x00FF00u);

    Picture broken(L"/skins/zipped.skin", L"broken", false);
    // The corrupt GIF ends the search: broken.png is valid and in the folder, but is not fallen
    // back to.
    EXPECT_FALSE(broken.bitmap()->is_valid());
}

TEST(Picture, DrawsThroughItsMask)
{
    // Left half opaque red; the image is white where the mask is black.
    write_picture(L"masked.png", rgb_png(4, 2, [](int x, int) { return x < 2 ? 0xFF0000u : 0xFFFFFFu; }));
    write_picture(L"masked_1.png", grey_png(4, 2, [](int x, int) { return uint8_t(x < 2 ? 255 : 0); }));
    // An _8 mask exists as well, but _1 is preferred: at alpha 128 the red would be mixed with the
    // green, and is_alpha would be true.
    write_picture(L"masked_8.png", grey_png(4, 2, [](int, int) { return uint8_t(128); }));
    Picture p(skin, L"masked", false);
    ASSERT_TRUE(p.bitmap()->is_valid());
    EXPECT_FALSE(p.bitmap()->is_alpha());
    DibTarget target(4, 2, 0x00FF00);
    Canvas canvas(target.dc(), {}, { 4, 2 });
    p.draw(canvas, {}, { 4, 2 });
    EXPECT_EQ(target.at(0, 0), 0xFF0000u);
    EXPECT_EQ(target.at(1, 1), 0xFF0000u);
    EXPECT_EQ(target.at(2, 0), 0x00FF00u);
    EXPECT_EQ(target.at(3, 1), 0x00FF00u);

    EXPECT_FALSE(p.is_transparent_at({ 1, 0 }, {}, { 4, 2 }));
    EXPECT_TRUE(p.is_transparent_at({ 3, 0 }, {}, { 4, 2 }));
    // Here x 4 lies just past the drawn area, and in the next check x 1 lies left of an area
    // starting at 2; both count as transparent.
    EXPECT_TRUE(p.is_transparent_at({ 4, 0 }, {}, { 4, 2 }));
    EXPECT_TRUE(p.is_transparent_at({ 1, 1 }, { 2, 0 }, { 4, 2 }));
}

TEST(Picture, BlendsThroughAnAlphaMask)
{
    // For alpha 128 and an old red of 0x20: (256 * 32 + 128 * 223) >> 8 = 143, or 0x8F. Alpha 0
    // leaves the background exact, but 255 stops at 0xFE, one short of white.
    struct Case {
        uint8_t alpha;
        uint32_t expected;
    } cases[] = { { 0, 0x204060 }, { 128, 0x8F9FAF }, { 255, 0xFEFEFE } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alpha));
        std::wstring name = L"blend" + std::to_wstring(c.alpha);
        write_picture(name + L".png", rgb_png(3, 3, [](int, int) { return 0xFFFFFFu; }));
        write_picture(name + L"_8.png", grey_png(3, 3, [&](int, int) { return c.alpha; }));
        Picture p(skin, name, false);
        ASSERT_TRUE(p.bitmap()->is_valid());
        EXPECT_TRUE(p.bitmap()->is_alpha());
        DibTarget target(5, 5, 0x204060);
        Canvas canvas(target.dc(), {}, { 5, 5 });
        p.draw(canvas, { 1, 1 }, { 3, 3 });
        // (256 old + a (255 - old)) >> 8 on each byte.
        EXPECT_EQ(target.at(2, 2), c.expected);
        EXPECT_EQ(target.at(0, 0), 0x204060u);
        EXPECT_EQ(target.at(4, 4), 0x204060u);
    }
}

// A blending picture is drawn as it is asked each time, whatever it was drawn as before: at
// another size, with another geometry of the same image, and through a clip, which leaves the
// rest of the canvas as it was. Red columns 0 and 1, blue 2 and 3, all at full alpha over green.
TEST(Picture, BlendsAsAskedAtEachSizeGeometryAndClip)
{
    write_picture(L"halves.png", rgb_png(4, 4, [](int x, int) { return x < 2 ? 0xFF0000u : 0x0000FFu; }));
    write_picture(L"halves_8.png", grey_png(4, 4, [](int, int) { return uint8_t(255); }));
    Picture p(skin, L"halves", true);
    ASSERT_TRUE(p.bitmap()->is_alpha());
    // Full alpha turns a source 255 over 0 into 254, hence FE; green is FF because it marks pixels
    // that no drawing touched.
    const uint32_t red = 0xFE0000, blue = 0x0000FE, green = 0x00FF00;
    // The target is held on the heap so that it outlives the call and can be read afterwards. A
    // clip is either empty or holds the two points push_clip takes.
    auto drawn = [&](Point size, std::vector<Point> clip = {}) {
        auto target = std::make_unique<DibTarget>(8, 4, green);
        Canvas canvas(target->dc(), {}, { 8, 4 });
        if (!clip.empty())
            canvas.push_clip(clip[0], clip[1]);
        p.draw(canvas, {}, size);
        return target;
    };
    // The second round draws 4 x 4 right after 8 x 4, so anything kept from the wider drawing
    // would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto plain = drawn({ 4, 4 });
        EXPECT_EQ(plain->at(1, 2), red);
        EXPECT_EQ(plain->at(3, 2), blue);
        EXPECT_EQ(plain->at(5, 2), green);
        // Stretched to width 8, each source column covers two, so the colours meet between 3 and
        // 4. Tiling would give blue at 3 and red at 4.
        auto wide = drawn({ 8, 4 });
        EXPECT_EQ(wide->at(3, 2), red);
        EXPECT_EQ(wide->at(4, 2), blue);
        EXPECT_EQ(wide->at(7, 2), blue);
    }
    auto clipped = drawn({ 4, 4 }, { { 1, 1 }, { 2, 2 } });
    EXPECT_EQ(clipped->at(1, 1), red);
    EXPECT_EQ(clipped->at(2, 2), blue);
    for (Point outside : { Point { 0, 1 }, Point { 3, 1 }, Point { 1, 0 }, Point { 2, 3 } })
        EXPECT_EQ(clipped->at(outside.x, outside.y), green) << outside.x << "," << outside.y;

    // The right half alone, stretched over the same size.
    p.set_origin({ 2, 0 });
    // The inner corner moves with the origin, so no red column is left to serve as a border and
    // the two blue columns are stretched over four.
    p.set_inner_corner({ 2, 0 });
    auto right_half = drawn({ 4, 4 });
    EXPECT_EQ(right_half->at(0, 2), blue);
    EXPECT_EQ(right_half->at(3, 2), blue);
}

TEST(Picture, SearchesTheArchiveThenTheFolderInItsOrder)
{
    // Every name has the files of its case; the colour drawn tells which one was used.
    const uint32_t zip_gif = 0x00FF00, zip_bmp = 0x0000FF, png = 0xFF0000, bmp = 0xFFFF00, gif = 0xFF00FF,
                   jpeg = 0x00FFFF;
    // The first case has a file in every place, and each later one lacks one more from the front,
    // so the expected colours spell out the order: GIF then BMP in the archive, then PNG, BMP, GIF
    // and JPEG in the folder.
    struct Case {
        const char* name;
        bool in_zip_gif, in_zip_bmp, in_png, in_bmp, in_gif, in_jpeg;
        uint32_t expected;
    } cases[] = {
        { "a", true, true, true, true, true, true, zip_gif },
        { "b", false, true, true, true, true, true, zip_bmp },
        { "c", false, false, true, true, true, true, png },
        { "d", false, false, false, true, true, true, bmp },
        { "e", false, false, false, false, true, true, gif },
        { "f", false, false, false, false, false, true, jpeg },
    };
    CreateDirectoryW(L"/skins", nullptr);
    std::vector<ZipEntry> entries;
    for (const Case& c : cases) {
        std::string name = c.name;
        std::wstring wide(name.begin(), name.end());
        if (c.in_zip_gif)
            entries.push_back({ name + ".gif", solid_gif(zip_gif) });
        if (c.in_zip_bmp)
            entries.push_back({ name + ".bmp", solid_bmp(zip_bmp) });
        if (c.in_png)
            write_picture(wide + L".png", rgb_png(2, 2, [&](int, int) { return png; }));
        if (c.in_bmp)
            write_picture(wide + L".bmp", solid_bmp(bmp));
        if (c.in_gif)
            write_picture(wide + L".gif", solid_gif(gif));
        if (c.in_jpeg)
            write_picture(wide + L".jpg", solid_jpeg(16, 16, jpeg));
    }
    write_device_file(L"/skins/ordered.skin", zip_archive(entries));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        Picture picture(L"/skins/ordered.skin", std::wstring(name.begin(), name.end()), false);
        uint32_t colour = drawn_colour(picture);
        // A failed load cannot pass as close: its 0xFFFFFFFF has a red of 255 where the JPEG's is
        // 0.
        if (c.expected == jpeg) {
            // Lossy: each channel only close to the one written.
            for (int shift : { 0, 8, 16 })
                EXPECT_NEAR(int(colour >> shift & 0xFF), int(jpeg >> shift & 0xFF), 8) << shift;
        } else {
            EXPECT_EQ(colour, c.expected);
        }
    }
}

TEST(Picture, LoadsBmpFilesOfEitherRowOrderFromTheFolderAndTheArchive)
{
    // Every pixel differs, so a flipped or shifted row shows; width 3 pads the rows of both depths.
    const int width = 3, height = 2;
    // Red changes with x and blue with y, and no channel overflows: pixel (2, 1) is 0x204080 +
    // 0x600000 + 0x30 = 0x8040B0.
    auto colour = [](int x, int y) { return uint32_t(0x204080 + 0x300000 * x + 0x000030 * y); };
    struct Case {
        const char* name;
        int bits;
        bool top_down;
        bool zipped;
    } cases[] = {
        { "bottom_up_8", 8, false, false },
        { "top_down_8", 8, true, false },
        { "bottom_up_24", 24, false, false },
        { "top_down_24", 24, true, false },
        { "zipped_bottom_up_8", 8, false, true },
        { "zipped_top_down_8", 8, true, true },
        { "zipped_bottom_up_24", 24, false, true },
        { "zipped_top_down_24", 24, true, true },
    };
    CreateDirectoryW(L"/skins", nullptr);
    std::vector<ZipEntry> entries;
    for (const Case& c : cases) {
        const std::string name = c.name;
        Bytes file = bmp_file(c.bits, width, height, c.top_down, colour);
        if (c.zipped)
            entries.push_back({ name + ".bmp", file });
        else
            write_picture(std::wstring(name.begin(), name.end()) + L".bmp", file);
    }
    write_device_file(L"/skins/bmps.skin", zip_archive(entries));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        Picture picture(L"/skins/bmps.skin", std::wstring(name.begin(), name.end()), false);
        ASSERT_TRUE(picture.bitmap()->is_valid());
        EXPECT_EQ(picture.bitmap()->get_size(), (Point { width, height }));
        DibTarget target(width, height);
        Canvas canvas(target.dc(), {}, { width, height });
        picture.draw(canvas, {}, { width, height });
        // No masks exist for these names, so the colours are not blended and must match exactly.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(target.at(x, y), colour(x, y)) << x << "," << y;
        }
    }
}

TEST(Picture, TakesArchiveEntriesOnlyWhenStoredWithinTheArchive)
{
    // Each case's folder holds name.png in red; the archive's blue BMP or the GIF is used only when
    // its entry is acceptable. A deflated entry counts as absent, and so does every entry after it.
    struct Case {
        // In an entry the third value is the compression method, 8 for deflate, and the fourth a
        // declared size. Both sizes are equal even for method 8, so only the method can show that
        // an entry is deflated.
        const char* what;
        std::vector<ZipEntry> entries;
        const wchar_t* name;
        uint32_t expected;
    } cases[] = {
        { "stored", { { "pic.bmp", solid_bmp(0x0000FF) } }, L"pic", 0x0000FF },
        { "deflated with equal sizes", { { "pic.bmp", solid_bmp(0x0000FF), 8 } }, L"pic", 0xFF0000 },
        // Through the decompressor these bytes would fail and end the search without a picture.
        { "deflated GIF", { { "pic.gif", Bytes(40, 0x47), 8 } }, L"pic", 0xFF0000 },
        { "after a deflated entry", { { "readme.txt", Bytes(9, 'x'), 8 }, { "pic.bmp", solid_bmp(0x0000FF) } },
            L"pic", 0xFF0000 },
        { "after a stored entry", { { "readme.txt", Bytes(9, 'x') }, { "pic.bmp", solid_bmp(0x0000FF) } }, L"pic",
            0x0000FF },
        { "sizes past the archive's end", { { "pic.bmp", solid_bmp(0x0000FF), 0, 1000000 } }, L"pic", 0xFF0000 },
    };
    // The fallback is red, so blue means the entry was taken and red that it was passed over; a
    // search ended without a picture would give 0xFFFFFFFF.
    write_picture(L"pic.png", rgb_png(2, 2, [](int, int) { return 0xFF0000u; }));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new archive path each time, as the cache keeps what a path loaded.
        std::wstring path = L"/skins/archive" + std::to_wstring(index++) + L".skin";
        write_device_file(path, zip_archive(c.entries));
        EXPECT_EQ(drawn_colour(Picture(path, c.name, false)), c.expected);
    }
}

TEST(Picture, AsksForAlphaMasksFromTheArchiveAtTwentyFourBits)
{
    CreateDirectoryW(L"/skins", nullptr);
    write_device_file(L"/skins/masks.skin",
        zip_archive({ { "soft.bmp", solid_bmp(0x808080) }, { "soft_8.bmp", solid_bmp(0x404040) },
            { "hard.bmp", solid_bmp(0x808080) }, { "hard_1.bmp", solid_bmp(0xFFFFFF) } }));
    // Folder files come at the screen's depth whatever was asked for.
    write_picture(L"loose.png", rgb_png(2, 2, [](int, int) { return 0x808080u; }));
    write_picture(L"loose_8.bmp", solid_bmp(0x404040));
    HDC screen = GetDC(nullptr);
    int screen_bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // At 24 bits the two expected depths would be the same and the test would prove nothing. The
    // DC is already released here, since a failed ASSERT returns at once.
    ASSERT_NE(screen_bits, 24) << "the test needs a screen depth other than 24";

    struct Case {
        const wchar_t* base;
        const wchar_t* name;
        bool alpha;
        int mask_bits;
    } cases[] = {
        { L"/skins/masks.skin", L"soft", true, 24 },
        { L"/skins/masks.skin", L"hard", false, screen_bits },
        { L"/skins/test.skin", L"loose", true, screen_bits },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        Picture picture(c.base, c.name, false);
        ASSERT_TRUE(picture.bitmap()->is_valid());
        EXPECT_EQ(picture.bitmap()->is_alpha(), c.alpha);
        BITMAP mask {};
        ASSERT_NE(GetObjectW(picture.bitmap()->get_mask(), sizeof mask, &mask), 0);
        EXPECT_EQ(mask.bmBitsPixel, c.mask_bits);
    }
}

TEST(Picture, LeavesPngFilesAboveSixteenMegabytesUnread)
{
    // The same small PNG padded after its end to either side of the cap.
    Bytes png = rgb_png(2, 2, [](int, int) { return 0xFF0000u; });
    // The limit is inclusive: 16777216 bytes load and one more does not. Both files begin with the
    // same valid PNG, so only the size can decide.
    const size_t cap = 16 * 1024 * 1024;
    for (auto [name, size, loads] : { std::tuple { L"at_cap", cap, true }, { L"past_cap", cap + 1, false } }) {
        SCOPED_TRACE(testing::Message() << size);
        Bytes padded = png;
        padded.resize(size, 0);
        write_picture(std::wstring(name) + L".png", padded);
        Picture picture(skin, name, false);
        EXPECT_EQ(picture.bitmap()->is_valid(), loads);
    }
}
