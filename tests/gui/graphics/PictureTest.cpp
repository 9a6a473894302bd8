#include "GraphicsFixtures.h"

#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/Canvas.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/PictureCache.h"

#include <gtest/gtest.h>

namespace {

const std::wstring skin = L"/skins/test.skin";

void write_picture(const std::wstring& name, const Bytes& png)
{
    CreateDirectoryW(L"/skins", nullptr);
    write_device_file(L"/skins/" + name, png);
}

// A stored zip of local headers only, as the skin archives are.
Bytes stored_zip(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    Bytes out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    for (const auto& [name, data] : entries) {
        put(0x04034b50, 4);
        put(10, 2);
        put(0, 2);
        put(0, 2); // stored
        put(0, 4);
        put(0, 4); // no CRC is checked
        put(uint32_t(data.size()), 4);
        put(uint32_t(data.size()), 4);
        put(uint32_t(name.size()), 2);
        put(0, 2);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// A 2 x 2 24-bit BMP of one colour.
Bytes solid_bmp(uint32_t rgb)
{
    Bytes out = { 'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0 };
    out.resize(54, 0);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x)
            out.insert(out.end(), { uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16) });
        out.insert(out.end(), { 0, 0 });
    }
    return out;
}

}

TEST(PictureCache, SharesOneBitmapPerKeyAndFreesItWithTheLastHandle)
{
    write_picture(L"button.png", rgb_png(4, 3, [](int, int) { return 0x102030u; }));
    EXPECT_FALSE(PictureCache::exists());
    {
        Picture a, b, c;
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
    Target target(4, 4, 0x00FF00);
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
    struct Case {
        int p;
        bool stretch;
        int expected;
    } cases[] = { { 0, true, 0 }, { 10, true, 10 }, { 25, true, 15 }, { 25, false, 15 }, { 45, true, 25 },
        { 50, true, -1 }, { -1, false, -1 }, { 39, false, 19 }, { 40, false, 20 } };
    for (const Case& c : cases)
        EXPECT_EQ(map_nine_grid_axis(c.p, 0, 50, 0, 10, 20, 30, c.stretch), c.expected) << c.p << " " << c.stretch;
    EXPECT_EQ(map_nine_grid_axis(25, 0, 50, 0, 10, 10, 30, false), 0);
}

TEST(Picture, PrefersTheScaledVariantAndElseStretchesAtLoad)
{
    write_picture(L"plain.png", rgb_png(4, 3, [](int, int) { return 0xFF0000u; }));
    write_picture(L"both.png", rgb_png(4, 3, [](int, int) { return 0xFF0000u; }));
    write_picture(L"both_x2.png", rgb_png(8, 6, [](int, int) { return 0x0000FFu; }));

    Picture both;
    both.load(skin, L"both", false, 2);
    ASSERT_TRUE(both.bitmap()->is_valid());
    EXPECT_EQ(both.bitmap()->get_size(), (Point { 8, 6 }));
    Picture plain;
    plain.load(skin, L"plain", false, 2);
    ASSERT_TRUE(plain.bitmap()->is_valid());
    EXPECT_EQ(plain.bitmap()->get_size(), (Point { 4, 3 }));
    EXPECT_EQ(plain.bitmap()->get_image_size(), (Point { 8, 6 }));

    Target target(8, 6);
    Canvas canvas(target.dc(), {}, { 8, 6 });
    plain.set_outer_corner({ 8, 6 });
    plain.set_inner_far_corner({ 8, 6 });
    plain.draw(canvas, {}, { 8, 6 });
    EXPECT_EQ(target.at(7, 5), 0xFF0000u);
    both.draw(canvas, {}, { 8, 6 });
    EXPECT_EQ(target.at(7, 5), 0x0000FFu);
}

TEST(Picture, PrefersTheArchiveAndStopsAtACorruptEntry)
{
    CreateDirectoryW(L"/skins", nullptr);
    write_picture(L"back.png", rgb_png(2, 2, [](int, int) { return 0xFF0000u; }));
    write_picture(L"broken.png", rgb_png(2, 2, [](int, int) { return 0xFF0000u; }));
    write_picture(L"icon.png", rgb_png(1, 1, [](int, int) { return 0xFF0000u; }));
    // A 1 x 1 GIF whose one pixel is palette entry 0, green.
    Bytes gif = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF,
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B };
    write_device_file(L"/skins/zipped.skin",
        stored_zip({ { "readme.txt", Bytes(5, 'x') }, { "BACK.BMP", solid_bmp(0x0000FF) },
            { "broken.gif", Bytes(40, 0x47) }, { "Icon.GIF", gif } }));

    Picture back(L"/skins/zipped.skin", L"back", false);
    ASSERT_TRUE(back.bitmap()->is_valid());
    Target target(2, 2);
    Canvas canvas(target.dc(), {}, { 2, 2 });
    back.draw(canvas, {}, { 2, 2 });
    EXPECT_EQ(target.at(1, 1), 0x0000FFu);

    Picture icon(L"/skins/zipped.skin", L"icon", false);
    ASSERT_TRUE(icon.bitmap()->is_valid());
    icon.draw(canvas, {}, { 1, 1 });
    EXPECT_EQ(target.at(0, 0), 0x00FF00u);

    Picture broken(L"/skins/zipped.skin", L"broken", false);
    EXPECT_FALSE(broken.bitmap()->is_valid());
}

TEST(Picture, DrawsThroughItsMask)
{
    // Left half opaque red; the image is white where the mask is black.
    write_picture(L"masked.png", rgb_png(4, 2, [](int x, int) { return x < 2 ? 0xFF0000u : 0xFFFFFFu; }));
    write_picture(L"masked_1.png", grey_png(4, 2, [](int x, int) { return uint8_t(x < 2 ? 255 : 0); }));
    write_picture(L"masked_8.png", grey_png(4, 2, [](int, int) { return uint8_t(128); }));
    Picture p(skin, L"masked", false);
    ASSERT_TRUE(p.bitmap()->is_valid());
    EXPECT_FALSE(p.bitmap()->is_alpha());
    Target target(4, 2, 0x00FF00);
    Canvas canvas(target.dc(), {}, { 4, 2 });
    p.draw(canvas, {}, { 4, 2 });
    EXPECT_EQ(target.at(0, 0), 0xFF0000u);
    EXPECT_EQ(target.at(1, 1), 0xFF0000u);
    EXPECT_EQ(target.at(2, 0), 0x00FF00u);
    EXPECT_EQ(target.at(3, 1), 0x00FF00u);

    EXPECT_FALSE(p.is_transparent_at({ 1, 0 }, {}, { 4, 2 }));
    EXPECT_TRUE(p.is_transparent_at({ 3, 0 }, {}, { 4, 2 }));
    EXPECT_TRUE(p.is_transparent_at({ 4, 0 }, {}, { 4, 2 }));
    EXPECT_TRUE(p.is_transparent_at({ 1, 1 }, { 2, 0 }, { 4, 2 }));
}

TEST(Picture, BlendsThroughAnAlphaMask)
{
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
        Target target(5, 5, 0x204060);
        Canvas canvas(target.dc(), {}, { 5, 5 });
        p.draw(canvas, { 1, 1 }, { 3, 3 });
        // (256 old + a (255 - old)) >> 8 on each byte.
        EXPECT_EQ(target.at(2, 2), c.expected);
        EXPECT_EQ(target.at(0, 0), 0x204060u);
        EXPECT_EQ(target.at(4, 4), 0x204060u);
    }
}
