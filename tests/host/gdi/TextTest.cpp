/*
 * Checks text measuring and drawing on memory canvases. The fixture creates one 16-pixel font for
 * each test, and the tests select it into a canvas and take expected sizes from
 * GetTextExtentPoint32W rather than fixed numbers. DrawTextW is then compared with those sizes,
 * either through the rectangle that DT_CALCRECT returns or through the bounding box of the changed
 * pixels. The later tests add colours, background modes, prefixes and other font sizes.
 */
#include "tests/host/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// Text tests run on the test font (CEHOST_FONTS=test): every face is DejaVu Sans.
struct FontFixture : testing::Test {
    void SetUp() override
    {
        LOGFONTW lf {};
        // A negative height asks for the character height without internal leading, so a line can
        // be taller than 16 pixels.
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        std::wcscpy(lf.lfFaceName, L"Tahoma");
        font = CreateFontIndirectW(&lf);
        ASSERT_NE(font, nullptr);
    }
    // Canvases local to the test body are destroyed before this runs, and their DCs with them, so
    // the font is no longer selected when it is deleted.
    void TearDown() override { DeleteObject(font); }

    // Measures a single run of text without breaking lines, which makes it the yardstick for the
    // DrawTextW results.
    SIZE extent(HDC dc, const std::wstring& text)
    {
        SIZE s {};
        EXPECT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &s));
        return s;
    }

    HFONT font { nullptr };
};

TEST_F(FontFixture, CalcRectMeasuresLinesAndDrawsNothing)
{
    DibCanvas c(200, 100, 0x00FFFFFF);
    HGDIOBJ old = SelectObject(c.dc, font);
    SIZE one = extent(c.dc, L"Wide line");
    SIZE other = extent(c.dc, L"ab");
    EXPECT_GT(one.cx, other.cx);
    EXPECT_GE(one.cy, 16);

    struct Case {
        const wchar_t* text;
        LONG width;
        int lines;
    };
    // A carriage return, a line feed or the pair each end one line, so "ab\rab\n\nab" has four,
    // the third of them empty. Empty text still has the height of one line.
    const Case cases[] = {
        { L"Wide line", one.cx, 1 },
        { L"ab\r\nWide line", one.cx, 2 },
        { L"Wide line\nab", one.cx, 2 },
        { L"ab\rab\n\nab", other.cx, 4 },
        { L"", 0, 1 },
    };
    for (const Case& k : cases) {
        // The 1 x 1 rectangle is replaced by the measured size, while its top left corner must
        // stay where it is.
        RECT r { 10, 20, 11, 21 };
        int height = DrawTextW(c.dc, k.text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_VCENTER);
        EXPECT_EQ(height, k.lines * one.cy) << (const void*)k.text;
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right, 10 + k.width);
        EXPECT_EQ(r.bottom, 20 + height);
    }
    EXPECT_EQ(c.ink(0xFFFFFF).right, 0) << "measuring draws nothing";
    SelectObject(c.dc, old);
}

TEST_F(FontFixture, WordBreakWrapsAtSpacesToTheWidth)
{
    DibCanvas c(10, 10);
    SelectObject(c.dc, font);
    SIZE word = extent(c.dc, L"alpha");
    SIZE two = extent(c.dc, L"alpha beta");
    SIZE longest = extent(c.dc, L"unbreakable");
    struct Case {
        const wchar_t* text;
        LONG box;
        int lines;
        LONG widest;
    };
    // One pixel less than the full width moves "beta" to a second line, and the space at the break
    // does not count towards the width. A word wider than the box stays whole and widens the
    // rectangle instead.
    const Case cases[] = {
        { L"alpha beta", two.cx, 1, two.cx },
        { L"alpha beta", two.cx - 1, 2, word.cx },
        { L"alpha beta alpha", word.cx, 3, word.cx },
        { L"unbreakable", 5, 1, longest.cx },
        { L"alpha\nbeta", 1000, 2, word.cx },
    };
    for (const Case& k : cases) {
        RECT r { 0, 0, k.box, 1 };
        int height = DrawTextW(c.dc, k.text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_EQ(height, k.lines * word.cy) << k.box;
        // Wrapped text is held to an upper limit only; with a single line the exact width is
        // known.
        EXPECT_LE(r.right, k.widest);
        if (k.lines == 1) {
            EXPECT_EQ(r.right, k.widest);
        }
    }
}

TEST_F(FontFixture, EndEllipsisFitsTheBox)
{
    DibCanvas c(300, 40, 0x00FFFFFF);
    SelectObject(c.dc, font);
    SIZE full = extent(c.dc, L"A rather long title");
    SIZE dots = extent(c.dc, L"...");
    // The widths run from an exact fit, through one pixel too few and half, down to the bare
    // ellipsis and a box of 3 that is narrower than the ellipsis.
    for (LONG box : { full.cx, full.cx - 1, full.cx / 2, dots.cx, LONG(3) }) {
        RECT r { 0, 0, box, 20 };
        DrawTextW(c.dc, L"A rather long title", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
        if (box == full.cx) {
            EXPECT_EQ(r.right, full.cx) << "a text that fits is kept whole";
        } else if (box >= dots.cx) {
            EXPECT_LE(r.right, box);
        }
        if (box < full.cx) {
            EXPECT_GE(r.right, dots.cx) << "the ellipsis is always shown";
        }
    }
    SetBkMode(c.dc, TRANSPARENT);
    // The drawn text gets half the room it needs, so its ink must end at the box edge or before
    // it.
    RECT r { 10, 5, 10 + full.cx / 2, 35 };
    DrawTextW(c.dc, L"A rather long title", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT ink = c.ink(0xFFFFFF);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + full.cx / 2);
}

TEST_F(FontFixture, AlignmentPlacesTheInkAndClipsToTheRectangle)
{
    struct Case {
        UINT flags;
        int expect_x; // 0 left, 1 centre, 2 right
        int expect_y; // 0 top, 1 centre, 2 bottom
    };
    const Case cases[] = {
        { DT_LEFT | DT_TOP, 0, 0 },     { DT_CENTER | DT_TOP, 1, 0 },   { DT_RIGHT | DT_TOP, 2, 0 },
        { DT_LEFT | DT_VCENTER, 0, 1 }, { DT_CENTER | DT_VCENTER, 1, 1 }, { DT_RIGHT | DT_BOTTOM, 2, 2 },
    };
    const RECT box { 20, 10, 180, 90 };
    for (const Case& k : cases) {
        DibCanvas c(200, 100, 0x00FFFFFF);
        SelectObject(c.dc, font);
        SetBkMode(c.dc, TRANSPARENT);
        SetTextColor(c.dc, RGB(0, 0, 0));
        SIZE s = extent(c.dc, L"Hm");
        RECT r = box;
        int result = DrawTextW(c.dc, L"Hm", -1, &r, k.flags | DT_SINGLELINE | DT_NOPREFIX);
        RECT ink = c.ink(0xFFFFFF);
        ASSERT_LT(ink.left, ink.right);
        // With a box from 20 to 180, a text 30 wide would be centred at (200 - 30) / 2 = 85 and
        // right-aligned at 150.
        LONG expected_left = k.expect_x == 0 ? box.left : k.expect_x == 1 ? (box.left + box.right - s.cx) / 2 : box.right - s.cx;
        LONG expected_top = k.expect_y == 0 ? box.top : k.expect_y == 1 ? (box.top + box.bottom - s.cy) / 2 : box.bottom - s.cy;
        // Glyph ink sits a pixel or two inside the text's cell.
        EXPECT_NEAR(ink.left, expected_left, 3) << k.flags;
        EXPECT_NEAR(ink.right, expected_left + s.cx, 3) << k.flags;
        EXPECT_GE(ink.top, expected_top) << k.flags;
        EXPECT_LE(ink.bottom, expected_top + s.cy) << k.flags;
        // The returned height runs from the top of the rectangle to the bottom of the text, so
        // centred and bottom-aligned text includes the gap above it.
        EXPECT_EQ(result, expected_top - box.top + s.cy) << k.flags;
    }
    DibCanvas c(60, 30, 0x00FFFFFF);
    SelectObject(c.dc, font);
    // The box is 7 pixels high, less than one line of this font, so the text has to be cut
    // vertically as well.
    RECT small { 5, 5, 25, 12 };
    DrawTextW(c.dc, L"Clipped text", -1, &small, DT_SINGLELINE | DT_NOPREFIX);
    RECT ink = c.ink(0xFFFFFF);
    EXPECT_GE(ink.left, 5);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.right, 25);
    EXPECT_LE(ink.bottom, 12);
}

TEST_F(FontFixture, ColoursModesAndTheFourthByte)
{
    DibCanvas c(80, 30, 0x5A00FF00);
    SelectObject(c.dc, font);
    // The setters return the previous value, which is how the defaults of a new DC are checked
    // here.
    EXPECT_EQ(SetTextColor(c.dc, RGB(255, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkMode(c.dc, OPAQUE), OPAQUE) << "opaque by default";
    SetBkColor(c.dc, RGB(0, 0, 255));
    RECT r { 0, 0, 80, 30 };
    DrawTextW(c.dc, L"Il", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    int solid_text = 0, background = 0;
    for (int i = 0; i < 80 * 30; ++i) {
        EXPECT_EQ(c.bits[i] >> 24, 0x5Au);
        // Only pure red and pure blue are counted; blended edge pixels fall into neither group.
        solid_text += (c.bits[i] & 0xFFFFFF) == 0xFF0000;
        background += (c.bits[i] & 0xFFFFFF) == 0x0000FF;
    }
    EXPECT_GT(solid_text, 10) << "the upright strokes are fully covered";
    EXPECT_GT(background, 10) << "OPAQUE fills the text's cell";
    EXPECT_EQ(SetBkMode(c.dc, TRANSPARENT), OPAQUE);
}

TEST_F(FontFixture, PrefixesAndFontSizes)
{
    DibCanvas c(10, 10);
    SelectObject(c.dc, font);
    RECT a { 0, 0, 1, 1 }, b { 0, 0, 1, 1 }, d { 0, 0, 1, 1 };
    // Without DT_NOPREFIX the ampersand marks the next letter and is not shown as a character;
    // with it the ampersand is ordinary text and adds width.
    DrawTextW(c.dc, L"&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(c.dc, L"File", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DrawTextW(c.dc, L"&File", -1, &d, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(a.right, b.right) << "the prefix takes no room";
    EXPECT_GT(d.right, b.right);

    LOGFONTW lf {};
    lf.lfHeight = -32;
    HFONT big = CreateFontIndirectW(&lf);
    SIZE small_size {}, big_size {};
    GetTextExtentPoint32W(c.dc, L"Scale", 5, &small_size);
    SelectObject(c.dc, big);
    GetTextExtentPoint32W(c.dc, L"Scale", 5, &big_size);
    // Twice the font height should give about twice the extent, and the tolerances leave room for
    // rounding of individual glyph widths.
    EXPECT_NEAR(big_size.cy, 2 * small_size.cy, 2);
    EXPECT_NEAR(big_size.cx, 2 * small_size.cx, 3);
    LOGFONTW back {};
    EXPECT_EQ(GetObjectW(big, sizeof(back), &back), int(sizeof(back)));
    EXPECT_EQ(back.lfHeight, -32);
    // Selecting the fixture's font again releases the big one, so that it can be deleted.
    SelectObject(c.dc, font);
    DeleteObject(big);

    // The height goes back to 16, so the bold extent can be compared with small_size.
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirectW(&lf);
    SelectObject(c.dc, bold);
    SIZE bold_size {};
    GetTextExtentPoint32W(c.dc, L"Scale", 5, &bold_size);
    EXPECT_GT(bold_size.cx, small_size.cx) << "bold is wider, even made from the regular file";
    SelectObject(c.dc, font);
    DeleteObject(bold);
}

}
