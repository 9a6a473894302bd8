/*
 * Follows a font from its description text to ink on a bitmap. A FontDesc is parsed or filled in
 * field by field, a Font made from it shares a rep through FontCache, and the rep holds the GDI
 * font that measures and draws. Drawing is judged by pixels on a TextSurface, mostly by where ink
 * lands or by comparison with a second drawing, so the tests do not depend on exact glyph shapes.
 * The cache is shared by the whole program, so its counts hold only while no other Font is alive.
 */
#include "gui/graphics/Canvas.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/FontCache.h"
#include "gui/graphics/FontDesc.h"
#include "gui/graphics/FontRep.h"
#include "tests/gui/DibTarget.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

// A text and the whole state of the description after parsing it. The fields are checked after a
// failed parse too, because what was read before the failure stays.
struct ParseCase {
    const char* what;
    const wchar_t* text;
    bool parsed;
    int height;
    bool bold;
    bool italic;
    bool underline;
    const wchar_t* face;
};

// Test listings show the case by its description rather than as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

class FontDescParse : public testing::TestWithParam<ParseCase> {};

TEST_P(FontDescParse, ReadsNumbersThenFace)
{
    const ParseCase& c = GetParam();
    // The scale is not part of the text. It is given here and has to come through the parse
    // unchanged.
    FontDesc desc(2);
    EXPECT_EQ(desc.parse(c.text), c.parsed);
    EXPECT_EQ(desc.height, c.height);
    EXPECT_EQ(desc.bold, c.bold);
    EXPECT_EQ(desc.italic, c.italic);
    EXPECT_EQ(desc.underline, c.underline);
    EXPECT_EQ(desc.face, c.face);
    EXPECT_EQ(desc.scale, 2);
}

// Parsing goes from left to right and stops at the first number it cannot read. "9 1" has set
// height 9 and bold by then, while italic, underline and the face keep their defaults. A flag is
// on for any value but 0, so 2 and -1 both count. Blanks before the face are skipped and those
// inside it kept.
INSTANTIATE_TEST_SUITE_P(Font, FontDescParse, testing::Values(
    ParseCase { "plain", L"10 1 0 0 Tahoma", true, 10, true, false, false, L"Tahoma" },
    ParseCase { "signs blanks and inner spaces", L"  -8 2 +1 -1   Face With  Spaces", true, -8, true, true, true, L"Face With  Spaces" },
    ParseCase { "numbers alone give an empty face", L"9 0 0 0", true, 9, false, false, false, L"" },
    ParseCase { "stops at a missing number", L"9 1", false, 9, true, false, false, L"Tahoma" },
    ParseCase { "empty", L"", false, 12, false, false, false, L"Tahoma" },
    // The integer scan leaves 0 when it finds no digit.
    ParseCase { "height without digits", L"big 1 1 1 X", false, 0, false, false, false, L"Tahoma" }),
    [](const testing::TestParamInfo<ParseCase>& info) {
        // Test names may hold only letters, digits and underscores, so "height without digits"
        // becomes height_without_digits. Two descriptions must not turn into the same name.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Fills in a description directly, so that the ordering test does not lean on the parser.
FontDesc described(int scale, int height, bool bold, bool italic, bool underline, const wchar_t* face)
{
    FontDesc desc(scale);
    desc.height = height;
    desc.bold = bold;
    desc.italic = italic;
    desc.underline = underline;
    desc.face = face;
    return desc;
}

// Each pair differs in two fields, the earlier of which must decide the order.
TEST(Font, DescriptionsOrderByScaleHeightFlagsThenFace)
{
    struct Case {
        const char* what;
        FontDesc smaller;
        FontDesc larger;
    };
    // In most rows the later field points the other way, so comparing in the wrong order gives the
    // opposite answer: scale 1 with height 20 comes before scale 2 with height 8. A flag that is
    // off sorts before one that is on, and "Tahoma" before "tahoma" because capitals have the
    // lower codes.
    for (const Case& c : {
             Case { "scale before height", described(1, 20, false, false, false, L"A"), described(2, 8, false, false, false, L"A") },
             Case { "height signed", described(1, -5, false, false, false, L"A"), described(1, 3, false, false, false, L"A") },
             Case { "height before bold", described(1, 10, true, false, false, L"A"), described(1, 11, false, false, false, L"A") },
             Case { "bold before italic", described(1, 10, false, true, false, L"A"), described(1, 10, true, false, false, L"A") },
             Case { "italic before underline", described(1, 10, false, false, true, L"A"), described(1, 10, false, true, false, L"A") },
             Case { "underline before face", described(1, 10, false, false, false, L"Z"), described(1, 10, false, false, true, L"A") },
             Case { "face case-sensitive", described(1, 10, false, false, false, L"Tahoma"), described(1, 10, false, false, false, L"tahoma") } }) {
        // A key of an ordered container needs a strict order: true one way, false the other way,
        // and false for a description against itself.
        EXPECT_TRUE(c.smaller < c.larger) << c.what;
        EXPECT_FALSE(c.larger < c.smaller) << c.what;
        EXPECT_FALSE(c.smaller < c.smaller) << c.what;
    }
}

TEST(Font, LogicalHeightAt96Dpi)
{
    struct Case {
        int height;
        int scale;
        int log_height;
    };
    // The values fit height * scale * 96 / 72 with half a unit added, cut towards zero and
    // negated. For 8 that is (768 + 36) / 72 = 11.2, so -11. For -12 the half is still added,
    // (-1152 + 36) / 72 = -15.5, which gives 15 and not 16. The two extremes match a height held
    // to 1000 either way: 1000 * 2 * 96 / 72 rounds to 2667.
    for (const Case& c : { Case { 12, 1, -16 }, Case { 12, 2, -32 }, Case { 8, 1, -11 }, Case { 8, 2, -21 },
             Case { 0, 1, 0 }, Case { -12, 1, 15 }, Case { INT_MAX, 2, -2667 }, Case { INT_MIN, 1, 1332 } })
        EXPECT_EQ(font_log_height(c.height, c.scale), c.log_height) << c.height << " " << c.scale;
}

TEST(Font, SharedPerDescriptionAndScaleCountedByHandles)
{
    // Holds only if no Font from elsewhere in the program is still alive.
    EXPECT_FALSE(FontCache::exists());
    {
        FontDesc desc(1);
        desc.parse(L"10 1 0 0 Tahoma");
        Font first(desc);
        Font second(desc);
        EXPECT_EQ(first.rep(), second.rep());
        // The same text at another scale is another font, so it gets an entry of its own.
        FontDesc doubled(2);
        doubled.parse(L"10 1 0 0 Tahoma");
        Font third(doubled);
        EXPECT_NE(third.rep(), first.rep());
        EXPECT_EQ(FontCache::entry_count(), 2);
        // Lets go of the only handle on the doubled font, so its entry goes and the count falls
        // from 2 to 1.
        third = first;
        const Font& same = third;
        // Assigning a handle to itself must not drop the rep it holds. The detour through a
        // reference keeps the compiler from warning about it.
        third = same;
        EXPECT_EQ(FontCache::entry_count(), 1);
        first.reset();
        second.reset();
        // The third handle still shares the entry, so it outlives the two it was made for.
        EXPECT_EQ(FontCache::entry_count(), 1);
        third.reset();
        EXPECT_EQ(FontCache::entry_count(), 0);
        // With its last entry gone the cache is empty but still there. It disappears when the
        // objects of this scope are destroyed, as the check after the brace shows.
        EXPECT_TRUE(FontCache::exists());
    }
    EXPECT_FALSE(FontCache::exists());
}

TEST(Font, EmptyHandleMeasuresNothing)
{
    Font empty;
    EXPECT_EQ(empty.text_extent(L"text"), (Point {}));
    EXPECT_EQ(empty.rep(), nullptr);
}

TEST(Font, RealisedWithTheDescribedLogicalFont)
{
    FontDesc desc(2);
    // Forty letters are more than a LOGFONTW can hold: its face name has 32 places, one of them
    // for the terminator, so 31 remain. The flags 2 and -1 have to arrive as plain 1.
    ASSERT_TRUE(desc.parse(L"10 2 1 -1 " + std::wstring(40, L'x')));
    Font font(desc);
    ASSERT_NE(font.rep(), nullptr);
    LOGFONTW log_font {};
    ASSERT_EQ(GetObjectW(font.rep()->hfont(), sizeof log_font, &log_font), static_cast<int>(sizeof log_font));
    // Height 10 at scale 2 is 20 * 96 / 72 = 26.7, rounded to 27. Negative means the height of the
    // characters and not of the whole cell.
    EXPECT_EQ(log_font.lfHeight, -27);
    EXPECT_EQ(log_font.lfWeight, FW_BOLD);
    EXPECT_EQ(log_font.lfItalic, 1);
    EXPECT_EQ(log_font.lfUnderline, 1);
    EXPECT_EQ(log_font.lfStrikeOut, 0);
    EXPECT_EQ(log_font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(std::wstring(log_font.lfFaceName), std::wstring(31, L'x'));
}

TEST(Font, ExtentGrowsWithTextAndLines)
{
    Font font(FontDesc(1));
    const Point one = font.text_extent(L"W");
    const Point two = font.text_extent(L"WW");
    const Point lines = font.text_extent(L"WW\nW");
    EXPECT_GT(one.x, 0);
    EXPECT_GT(one.y, 0);
    EXPECT_GT(two.x, one.x);
    EXPECT_EQ(two.y, one.y);
    // The width is that of the widest line, here the first, while each further line adds to the
    // height.
    EXPECT_EQ(lines.x, two.x);
    EXPECT_GT(lines.y, one.y);
    EXPECT_EQ(font.text_extent(L"").x, 0);
}

// A white target to draw text on, its canvas, and the columns and rows where ink landed.
class TextSurface {
public:
    TextSurface(int width, int height)
        : target(width, height, 0xFFFFFF)
        , canvas(target.dc(), {}, { width, height })
    {
    }

    // Anything that is not pure white counts, so the pale edge pixels of smoothed glyphs are ink
    // as well.
    bool inked(int x, int y) const { return target.at(x, y) != 0xFFFFFF; }
    // Leftmost, topmost, rightmost and bottommost inked pixel; all -1 when nothing was drawn.
    RECT ink() const
    {
        RECT box { -1, -1, -1, -1 };
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                if (!inked(x, y))
                    continue;
                // The left edge needs a test for -1, which would otherwise win every minimum. Rows
                // are visited from the top down, so the first inked row is the top and the latest
                // one so far is the bottom.
                box.left = box.left < 0 ? x : std::min<LONG>(box.left, x);
                box.top = box.top < 0 ? y : box.top;
                box.right = std::max<LONG>(box.right, x);
                box.bottom = y;
            }
        }
        return box;
    }
    bool has_colour(uint32_t rgb) const
    {
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                if (target.at(x, y) == rgb)
                    return true;
        return false;
    }
    // Walks over this surface's own size, so both surfaces have to be equally large.
    bool same_pixels(const TextSurface& other) const
    {
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                if (target.at(x, y) != other.target.at(x, y))
                    return false;
        return true;
    }

    // Must stay ahead of the canvas, which is built on this target's device context.
    DibTarget target;
    Canvas canvas;
};

TEST(Font, DrawsAlignedAndClippedToTheBox)
{
    Font font(FontDesc(1));
    const Point box_origin { 10, 10 };
    const Point box_size { 100, 40 };
    // Indexed by horizontal and then vertical alignment: 0 is left or top, 1 the middle, 2 right
    // or bottom.
    RECT ink[3][3];
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            // A fresh surface for each pairing, larger than the box on all sides, so that ink
            // spilling out of columns 10 to 109 or rows 10 to 49 is caught.
            TextSurface surface(120, 60);
            font.draw_text(surface.canvas, Color { 0, 0, 0, 255 }, L"Hi", box_origin, box_size, h, v);
            ink[h][v] = surface.ink();
            ASSERT_GE(ink[h][v].left, box_origin.x) << h << v;
            ASSERT_LT(ink[h][v].right, box_origin.x + box_size.x) << h << v;
            ASSERT_GE(ink[h][v].top, box_origin.y) << h << v;
            ASSERT_LT(ink[h][v].bottom, box_origin.y + box_size.y) << h << v;
        }
    }
    EXPECT_LT(ink[0][0].left, ink[1][0].left);
    EXPECT_LT(ink[1][0].left, ink[2][0].left);
    EXPECT_LT(ink[0][0].top, ink[0][1].top);
    EXPECT_LT(ink[0][1].top, ink[0][2].top);
    // Centred ink sits as far from the left edge as from the right, within rounding.
    const int left_gap = ink[1][1].left - box_origin.x;
    // The ink's right edge is itself an inked column, so it is measured against the box's last
    // column, 10 + 100 - 1 = 109.
    const int right_gap = box_origin.x + box_size.x - 1 - ink[1][1].right;
    EXPECT_LE(std::abs(left_gap - right_gap), 3);
}

TEST(Font, DrawsInTheColour)
{
    Font font(FontDesc(1));
    TextSurface surface(60, 30);
    // The block character fills its cell, which leaves pixels of the unmixed colour to look for.
    // The colour's last component is 0 here and 255 in the other tests, and the ink has to come
    // out in full red all the same.
    font.draw_text(surface.canvas, Color { 0xFF, 0, 0, 0 }, L"\u2588\u2588", {}, { 60, 30 }, 0, 0);
    EXPECT_TRUE(surface.has_colour(0xFF0000));
}

TEST(Font, EmptyHandleDrawsNothing)
{
    Font empty;
    TextSurface surface(60, 30);
    empty.draw_text(surface.canvas, Color { 0, 0, 0, 255 }, L"\u2588\u2588", {}, { 60, 30 }, 0, 0);
    empty.draw_text_ellipsis(surface.canvas, Color { 0, 0, 0, 255 }, L"\u2588\u2588", {}, { 5, 30 }, 0, 0);
    EXPECT_EQ(surface.ink().left, -1);
}

TEST(Font, DrawingLeavesTheContextAsItWas)
{
    Font font(FontDesc(1));
    TextSurface surface(60, 30);
    // Values that drawing red text would not leave behind by chance, so a context that is not
    // restored shows.
    SetTextColor(surface.target.dc(), RGB(1, 2, 3));
    SetBkMode(surface.target.dc(), OPAQUE);
    const HGDIOBJ font_before = GetCurrentObject(surface.target.dc(), OBJ_FONT);
    font.draw_text(surface.canvas, Color { 0xFF, 0, 0, 255 }, L"Hi", {}, { 60, 30 }, 0, 0);
    EXPECT_EQ(GetTextColor(surface.target.dc()), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(surface.target.dc()), OPAQUE);
    EXPECT_EQ(GetCurrentObject(surface.target.dc(), OBJ_FONT), font_before);
    // Makes the check above mean something: if the font had been selected beforehand, leaving it
    // selected would go unnoticed.
    EXPECT_NE(font_before, static_cast<HGDIOBJ>(font.rep()->hfont()));
}

TEST(Font, EllipsisKeepsTheLongestPrefixThatFits)
{
    Font font(FontDesc(1));
    const std::wstring text = L"The quick brown fox jumps";
    const int ellipsis = font.text_extent(L"\u2026").x;
    const int whole = font.text_extent(text).x;
    // From the width where the whole text just fits down to one too narrow even for the ellipsis.
    for (int width : { whole, whole - 1, whole / 2, ellipsis + 1, ellipsis, 1 }) {
        size_t expected = 0;
        if (width >= whole) {
            expected = text.size();
        } else {
            // Works out the expected prefix one character at a time. Prefix and ellipsis together
            // must stay below the width: with an ellipsis of 10 and a width of 60, the prefix may
            // measure 49 but not 50. The whole text, by contrast, may fill the width exactly.
            while (expected < text.size() && font.text_extent(text.substr(0, expected + 1)).x + ellipsis < width)
                ++expected;
        }
        TextSurface drawn(whole + 20, 30);
        font.draw_text_ellipsis(drawn.canvas, Color { 0, 0, 0, 255 }, text, {}, { width, 30 }, 0, 0);
        TextSurface reference(whole + 20, 30);
        // When not even one character fits, the prefix is empty and the ellipsis is expected
        // alone, cut off by the box if need be.
        const std::wstring shown = width >= whole ? text : text.substr(0, expected) + L"\u2026";
        font.draw_text(reference.canvas, Color { 0, 0, 0, 255 }, shown, {}, { width, 30 }, 0, 0);
        EXPECT_TRUE(drawn.same_pixels(reference)) << width;
    }
}

}
