/*
 * Exercises the drawing classes on small bitmaps and compares single pixels with expected values.
 * Many source images colour each pixel by its own coordinates, so a target pixel tells which
 * source pixel was drawn there. Pictures go through the device's files: load_picture writes a PNG
 * beside the skin path and builds a Picture from it, whose corners then split it into nine parts
 * for drawing through a Canvas. Further tests cover alpha surfaces, row tables, cursors and
 * points.
 */
#include "GraphicsFixtures.h"

#include "gui/graphics/AlphaSurface.h"
#include "gui/graphics/BitmapRep.h"
#include "gui/graphics/Blitter.h"
#include "gui/graphics/Canvas.h"
#include "gui/graphics/Cursor.h"
#include "gui/graphics/HDCSelector.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/RowTable.h"

#include "base/File.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

const std::wstring skin = L"/skins/test.skin";

// Every pixel of the source tells where it came from: red x, green y.
uint32_t coordinates(int x, int y)
{
    // The constant blue keeps each value apart from black: pixel (0, 0) is 0x000080, not the 0 of
    // an untouched target. x and y have to stay below 256 to keep to their bytes.
    return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x80;
}

Picture load_picture(const std::wstring& name, const Bytes& png, const Bytes& mask = {})
{
    CreateDirectoryW(L"/skins", nullptr);
    write_device_file(L"/skins/" + name + L".png", png);
    if (!mask.empty())
        write_device_file(L"/skins/" + name + L"_1.png", mask);
    return Picture(skin, name, false);
}

// A 30 x 30 picture with 10-pixel borders.
Picture bordered(bool stretch)
{
    Picture p = load_picture(L"bordered", rgb_png(30, 30, coordinates));
    // The corners are positions in the image, not widths: a far corner at 20 of 30 pixels leaves a
    // right border of 10.
    p.set_inner_corner({ 10, 10 });
    p.set_inner_far_corner({ 20, 20 });
    p.set_stretch(stretch);
    return p;
}

}

TEST(Canvas, ClipsToTheIntersectionOfItsStack)
{
    DibTarget target(20, 20, 0x000000);
    // Takes a position and a size, so the clip covers 2 to 17 and its right and bottom edges, 18,
    // are exclusive.
    Canvas canvas(target.dc(), { 2, 2 }, { 16, 16 });
    EXPECT_EQ(canvas.clip().left, 2);
    EXPECT_EQ(canvas.clip().bottom, 18);

    // Positions are in target coordinates, not relative to the enclosing clip: x from 5 to 105 and
    // y from 0 to 8, cut by 2 to 18, leave 5 to 18 and 2 to 8.
    canvas.push_clip({ 5, 0 }, { 100, 8 });
    EXPECT_EQ(canvas.clip().left, 5);
    EXPECT_EQ(canvas.clip().top, 2);
    EXPECT_EQ(canvas.clip().right, 18);
    EXPECT_EQ(canvas.clip().bottom, 8);
    canvas.fill({ 0, 0 }, { 20, 20 }, Color { 255, 0, 0, 0 });
    EXPECT_EQ(target.at(5, 2), 0xFF0000u);
    EXPECT_EQ(target.at(17, 7), 0xFF0000u);
    EXPECT_EQ(target.at(4, 2), 0u);
    EXPECT_EQ(target.at(5, 8), 0u);

    // Wholly outside: an empty rectangle at the intersection's left-top corner.
    canvas.push_clip({ 50, 50 }, { 5, 5 });
    EXPECT_EQ(canvas.clip().left, 50);
    EXPECT_EQ(canvas.clip().top, 50);
    EXPECT_EQ(canvas.clip().right, 50);
    EXPECT_EQ(canvas.clip().bottom, 50);
    canvas.fill({ 0, 0 }, { 20, 20 }, Color { 0, 0, 255, 255 });
    EXPECT_EQ(target.at(10, 5), 0xFF0000u);

    canvas.pop_clip();
    EXPECT_EQ(canvas.clip().left, 5);
    EXPECT_EQ(canvas.clip().bottom, 8);
    canvas.pop_clip();
    // With both pushes undone the clip given to the constructor still holds, so (1, 1) and (18,
    // 18) stay black.
    canvas.fill({ 0, 0 }, { 20, 20 }, Color { 0, 255, 0, 0 });
    EXPECT_EQ(target.at(2, 17), 0x00FF00u);
    EXPECT_EQ(target.at(1, 1), 0u);
    EXPECT_EQ(target.at(18, 18), 0u);
}

TEST(Blitter, TilesFromTheTilesTopLeftAndCutsTheLastOne)
{
    DibTarget source(7, 1);
    for (int x = 0; x < 7; ++x)
        source.set(x, 0, coordinates(x, 0));
    DibTarget target(16, 1);
    Blitter(target.dc(), source.dc(), nullptr).tile(0, 0, 16, 1, 0, 0, 7, 1);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(target.at(x, 0), coordinates(x % 7, 0)) << x;
}

TEST(Blitter, TilesHugeAreasOnlyWhereTheyShow)
{
    // A skin can ask for a tiny tile over an area far larger than the screen; tiles off the
    // destination are not drawn, and the visible ones keep their phase.
    DibTarget source(3, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            source.set(x, y, coordinates(x, y));
    }
    DibTarget target(10, 10);
    Canvas canvas(target.dc(), {}, { 10, 10 });
    canvas.push_clip({ 2, 2 }, { 6, 6 });
    // The area holds 20000 x 20000 tiles, of which a window of 6 x 6 pixels shows. Tiles count
    // from -29995, so at x = 2 the source column is (2 + 29995) % 3 = 0.
    Blitter(target.dc(), source.dc(), nullptr).tile(-29995, -29995, 60000, 60000, 0, 0, 3, 3);
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 8; ++x)
            ASSERT_EQ(target.at(x, y), coordinates((x + 29995) % 3, (y + 29995) % 3)) << x << "," << y;
    }
    EXPECT_EQ(target.at(1, 1), 0u);
    EXPECT_EQ(target.at(8, 8), 0u);
}

TEST(Blitter, DrawsOnePixelLinesOnlyUnderWhiteAndFillsUnlessBlack)
{
    // A line needs a mask of exactly white there; a fill is left out only where it is black.
    struct Case {
        int mask; // grey level, or -1 for no mask
        // The level 254 separates the two rules: one step below white already stops the line,
        // while the fill is still drawn.
        bool line, fill;
    } cases[] = { { -1, true, true }, { 255, true, true }, { 254, false, true }, { 128, false, true },
        { 0, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        DibTarget source(1, 1, 0x336699);
        DibTarget mask(1, 1, c.mask < 0 ? 0 : uint32_t(c.mask) * 0x010101u);
        DibTarget target(4, 4, 0x000000);
        Blitter blitter(target.dc(), source.dc(), c.mask < 0 ? nullptr : mask.dc());
        // The line runs three pixels down from (0, 0), and the fill covers columns 2 and 3 from
        // row 1 to row 3. Column 1 lies between them and must stay black. The last two arguments
        // pick the source pixel.
        blitter.line_in_pixel_colour(0, 0, 3, 0, 0);
        blitter.fill_in_pixel_colour(2, 1, 2, 3, 0, 0);
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(target.at(0, y), c.line && y < 3 ? 0x336699u : 0u) << y;
            EXPECT_EQ(target.at(1, y), 0u) << y;
            for (int x = 2; x < 4; ++x)
                EXPECT_EQ(target.at(x, y), c.fill && y >= 1 ? 0x336699u : 0u) << x << "," << y;
        }
    }
}

TEST(NinePart, DrawsCornersWholeAndTilesTheRest)
{
    Picture p = bordered(false);
    DibTarget target(50, 50);
    Canvas canvas(target.dc(), {}, { 50, 50 });
    p.draw(canvas, {}, { 50, 50 });
    // Maps a target position to the source position drawn there. The first and last 10 pixels are
    // the borders, so 45 comes from 25; between them a 10-pixel tile repeats, so 27 comes from 10
    // + 17 % 10 = 17.
    auto source_of = [](int d) { return d < 10 ? d : d >= 40 ? d - 20 : 10 + (d - 10) % 10; };
    for (int y = 0; y < 50; y += 3) {
        for (int x = 0; x < 50; x += 2)
            ASSERT_EQ(target.at(x, y), coordinates(source_of(x), source_of(y))) << x << "," << y;
    }
}

TEST(NinePart, StretchesTheMiddleBetweenWholeBorders)
{
    Picture p = bordered(true);
    DibTarget target(50, 40);
    Canvas canvas(target.dc(), {}, { 50, 40 });
    p.draw(canvas, {}, { 50, 40 });
    EXPECT_EQ(target.at(0, 0), coordinates(0, 0));
    EXPECT_EQ(target.at(49, 39), coordinates(29, 29));
    EXPECT_EQ(target.at(45, 2), coordinates(25, 2));
    // The exact colour depends on the scaling, so the test just asks that its red, the source
    // column, lies within the middle part, 10 to 19.
    uint32_t middle = target.at(25, 20);
    EXPECT_GE(middle >> 16, 10u);
    EXPECT_LT(middle >> 16, 20u);
}

TEST(NinePart, ShrinksBordersThatDoNotFit)
{
    struct Case {
        int width;
        // Two 10-pixel borders share a width too small for both: 12 is split evenly, and the odd
        // pixel of 5 goes to the left. The 2 pixels on the right then show source columns 28 and
        // 29.
        int left, right; // border widths drawn
    } cases[] = { { 12, 6, 6 }, { 5, 3, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Picture p = bordered(true);
        DibTarget target(c.width, 30);
        Canvas canvas(target.dc(), {}, { c.width, 30 });
        p.draw(canvas, {}, { c.width, 30 });
        for (int x = 0; x < c.left; ++x)
            EXPECT_EQ(target.at(x, 0), coordinates(x, 0)) << x;
        // The right border keeps its outer part.
        for (int x = 0; x < c.right; ++x)
            EXPECT_EQ(target.at(c.width - c.right + x, 29), coordinates(30 - c.right + x, 29)) << x;
    }
    // Borders 0 and 10 drawn 4 wide: the right border takes all 4.
    Picture p = bordered(true);
    p.set_inner_corner({ 0, 10 });
    DibTarget target(4, 30);
    Canvas canvas(target.dc(), {}, { 4, 30 });
    p.draw(canvas, {}, { 4, 30 });
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.at(x, 0), coordinates(26 + x, 0)) << x;
}

TEST(NinePart, FillsOnePixelPartsWithTheirColour)
{
    // 3 x 3: border pixels of their own colours, a one-pixel middle.
    Picture p = load_picture(L"onepixel", rgb_png(3, 3, coordinates));
    p.set_inner_corner({ 1, 1 });
    p.set_inner_far_corner({ 2, 2 });
    DibTarget target(10, 8);
    Canvas canvas(target.dc(), {}, { 10, 8 });
    p.draw(canvas, {}, { 10, 8 });
    EXPECT_EQ(target.at(0, 0), coordinates(0, 0));
    EXPECT_EQ(target.at(9, 7), coordinates(2, 2));
    for (int y = 1; y < 7; ++y) {
        EXPECT_EQ(target.at(0, y), coordinates(0, 1)) << y;
        EXPECT_EQ(target.at(9, y), coordinates(2, 1)) << y;
        for (int x = 1; x < 9; ++x)
            ASSERT_EQ(target.at(x, y), coordinates(1, 1)) << x << "," << y;
    }
    for (int x = 1; x < 9; ++x) {
        EXPECT_EQ(target.at(x, 0), coordinates(1, 0)) << x;
        EXPECT_EQ(target.at(x, 7), coordinates(1, 2)) << x;
    }
}

TEST(NinePart, SkipsAOnePixelMiddleWhereTheMaskIsBlack)
{
    // At scale 2 a middle of 2 bitmap pixels is one fill, left out under a black mask pixel.
    Bytes image = rgb_png(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 0xFFFFFFu : 0x0000FFu; });
    // Black at the middle pixel alone. The image is white there and the target green, so (6, 6)
    // staying green shows that the fill was skipped, not drawn in another colour.
    Bytes mask = grey_png(3, 3, [](int x, int y) { return uint8_t(x == 1 && y == 1 ? 0 : 255); });
    CreateDirectoryW(L"/skins", nullptr);
    write_device_file(L"/skins/holed.png", image);
    write_device_file(L"/skins/holed_1.png", mask);
    Picture p;
    p.load(skin, L"holed", false, 2);
    ASSERT_TRUE(p.bitmap()->is_valid());
    // At scale 2 the 3-pixel image measures 6, so the corners 2, 4 and 6 cut it into thirds of one
    // original pixel each.
    p.set_inner_corner({ 2, 2 });
    p.set_inner_far_corner({ 4, 4 });
    p.set_outer_corner({ 6, 6 });
    DibTarget target(12, 12, 0x00FF00);
    Canvas canvas(target.dc(), {}, { 12, 12 });
    p.draw(canvas, {}, { 12, 12 });
    EXPECT_EQ(target.at(0, 0), 0x0000FFu);
    EXPECT_EQ(target.at(6, 6), 0x00FF00u);
    EXPECT_EQ(target.at(11, 11), 0x0000FFu);
}

TEST(AlphaSurface, CapturesOpaquePixels)
{
    DibTarget target(5, 5, 0x123456);
    Canvas canvas(target.dc(), {}, { 5, 5 });
    AlphaSurface surface;
    // A captured pixel has to come out with 0xFF in its top byte, the alpha, although the target
    // was filled with a plain 0xRRGGBB colour.
    ASSERT_TRUE(surface.capture(canvas, { 1, 2 }, { 3, 2 }));
    EXPECT_EQ(surface.get_size(), (Point { 3, 2 }));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(surface.get_rows().pixel(x, y), 0xFF123456u);
    }
}

TEST(AlphaSurface, RendersPicturesWithTheirMaskAsAlpha)
{
    Picture plain = load_picture(L"opaque", rgb_png(5, 1, [](int, int) { return 0x336699u; }));
    AlphaSurface rounded;
    // With true the width of 5 is widened to 8, and the added columns must be 0, fully
    // transparent. With false, further down, the size is exact.
    ASSERT_TRUE(rounded.from_picture(plain, { 5, 1 }, true));
    EXPECT_EQ(rounded.get_size(), (Point { 8, 1 }));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(rounded.get_rows().pixel(x, 0), 0xFF336699u) << x;
    for (int x = 5; x < 8; ++x)
        EXPECT_EQ(rounded.get_rows().pixel(x, 0), 0u) << x;
    AlphaSurface exact;
    ASSERT_TRUE(exact.from_picture(plain, { 5, 1 }, false));
    EXPECT_EQ(exact.get_size(), (Point { 5, 1 }));

    CreateDirectoryW(L"/skins", nullptr);
    write_device_file(L"/skins/grey.png", rgb_png(3, 3, coordinates));
    write_device_file(L"/skins/grey_8.png", grey_png(3, 3, [](int x, int y) { return uint8_t(x == 1 && y == 1 ? 128 : 200); }));
    Picture grey(skin, L"grey", false);
    ASSERT_TRUE(grey.bitmap()->is_alpha());
    grey.set_inner_corner({ 1, 1 });
    grey.set_inner_far_corner({ 2, 2 });
    AlphaSurface surface;
    ASSERT_TRUE(surface.from_picture(grey, { 6, 6 }, false));
    // The one-pixel middle is that pixel's colour with the mask value as alpha.
    for (int y = 1; y < 5; ++y) {
        // The colour is not multiplied by the alpha: coordinates(1, 1) is 0x010180 and the result
        // 0x80010180, with blue still 0x80.
        for (int x = 1; x < 5; ++x)
            ASSERT_EQ(surface.get_rows().pixel(x, y), 0x80000000u | coordinates(1, 1)) << x << "," << y;
    }
    EXPECT_EQ(surface.get_rows().pixel(0, 0), 200u << 24 | coordinates(0, 0));
    // One-pixel edges are lines and fills of the image's colour over the mask's alpha.
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(surface.get_rows().pixel(0, i), 200u << 24 | coordinates(0, 1)) << i;
        EXPECT_EQ(surface.get_rows().pixel(i, 5), 200u << 24 | coordinates(1, 2)) << i;
    }
}

TEST(RowTable, GrowsButNeverShrinksAndReadsBottomUpImages)
{
    uint8_t memory[4 * 3 * 4] = {};
    RowTable rows(memory, 4, 3, 16);
    EXPECT_EQ(rows.get_capacity(), 3);
    EXPECT_EQ(rows.row(2), memory + 32);
    rows.set(memory, 4, 2, 16);
    EXPECT_EQ(rows.get_capacity(), 3);
    // A negative stride marks a bottom-up image: the pointer passed is still the lowest address,
    // and row 0 is the last one in memory, at 2 * 16 = 32.
    rows.set(memory, 4, 3, -16);
    EXPECT_EQ(rows.row(0), memory + 32);
    EXPECT_EQ(rows.row(2), memory);
    rows.set(memory, 2, 6, 8);
    EXPECT_EQ(rows.get_capacity(), 6);
    EXPECT_EQ(rows.row(5), memory + 40);
}

TEST(Cursor, KnowsTheSkinsCursorNamesExactly)
{
    // Predefined cursors are shared, so loading one twice gives the same handle and handles can be
    // compared directly.
    for (const CursorName& row : cursor_names)
        EXPECT_EQ(cursor_from_name(row.name), LoadCursorW(nullptr, row.id)) << row.name;
    EXPECT_EQ(cursor_from_name(L"hand"), nullptr);
    Cursor cursor(cursor_from_name(L"WAIT"));
    // Names are matched with case, and a failed parse must leave the cursor as it was, here WAIT.
    EXPECT_FALSE(parse_cursor(L"Arrow", cursor));
    EXPECT_EQ(cursor.get(), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_TRUE(parse_cursor(L"IBEAM", cursor));
    set_cursor(Cursor());
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    set_cursor(cursor);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
}

TEST(Point, DividesTowardZero)
{
    // Toward zero, -3.5 becomes -3, where rounding down would give -4.
    EXPECT_EQ(divide_point({ 7, -7 }, 2.0), (Point { 3, -3 }));
    Point p { 9, 5 };
    divide_point_in_place(p, 2.0);
    EXPECT_EQ(p, (Point { 4, 2 }));
    EXPECT_EQ(point_max({ 1, 5 }, { 3, 2 }), (Point { 3, 5 }));
    EXPECT_EQ(point_min({ 1, 5 }, { 3, 2 }), (Point { 1, 2 }));
}

TEST(Point, WritesPointsAndCStringsAsEightBitText)
{
    {
        File log(L"/log.txt", File::WRITE);
        EXPECT_TRUE(write_c_string(log, "Size="));
        EXPECT_TRUE(write_point(log, { 240, -7 }));
        EXPECT_TRUE(write_c_string(log, "\n"));
        // The longest output: 11 characters for INT_MIN, a space and 10 for INT_MAX, with no
        // terminator after them in the file.
        EXPECT_TRUE(write_point(log, { INT_MIN, INT_MAX }));
        EXPECT_TRUE(write_c_string(log, ""));
    }
    File log(L"/log.txt", File::READ);
    std::string text(size_t(log.size()), '\0');
    ASSERT_EQ(log.read(text.data(), log.size()), log.size());
    EXPECT_EQ(text, "Size=240 -7\n-2147483648 2147483647");

    // The folder does not exist, so both writers have to report the failure through their return
    // value.
    File nowhere(L"/no such folder/log.txt", File::WRITE);
    EXPECT_FALSE(write_point(nowhere, { 1, 2 }));
    EXPECT_FALSE(write_c_string(nowhere, "x"));
}
