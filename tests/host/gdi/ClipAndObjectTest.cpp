/*
 * Exercises the host's GDI functions by drawing into small pixel buffers and comparing the pixels,
 * return codes and object handles that result. DibCanvas supplies a memory DC with a bitmap
 * already selected, while create_surface_dc wraps a buffer owned by the test. The tests cover
 * clipping, lines, object lifetime, surface views, device capabilities and extreme coordinates.
 * Objects selected into a DC are put back, or the DC is deleted, before they are deleted, because
 * DeleteObject refuses an object still in use. The device capability tests set environment
 * variables before they create their DCs.
 */
#include "host/gdi/HostSurface.h"
#include "tests/host/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Ignores the top byte, so value has to be given as 0x00RRGGBB. That is the reverse of a COLORREF:
// RGB(0, 0, 255) is 0xFF0000, but the pixel it paints is 0x0000FF.
int count(DibCanvas& c, uint32_t value)
{
    int n = 0;
    for (int i = 0; i < c.width * c.height; ++i)
        n += (c.bits[i] & 0xFFFFFF) == value;
    return n;
}

// Each call cuts the current clip further: (2,2)-(8,8) with (5,0)-(10,4) leaves (5,2)-(8,4).
// Adding rows from 6 down leaves nothing, and a fill then changes no pixel.
TEST(Clipping, IntersectionsNarrowAndSelectClipRgnNullResets)
{
    DibCanvas c(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all { 0, 0, 10, 10 };
    EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(c.dc, 5, 0, 10, 4), SIMPLEREGION);
    FillRect(c.dc, &all, red);
    EXPECT_EQ(c.ink(0), (RECT { 5, 2, 8, 4 }));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), CLR_INVALID) << "outside the clip";
    EXPECT_EQ(GetPixel(c.dc, 5, 2), RGB(255, 0, 0));

    EXPECT_EQ(IntersectClipRect(c.dc, 0, 6, 10, 10), NULLREGION);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(c.dc, &all, blue);
    EXPECT_EQ(count(c, 0x0000FF), 0);

    EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
    FillRect(c.dc, &all, blue);
    // All 10 x 10 pixels, the red ones included, so the reset really lifted the earlier clips.
    EXPECT_EQ(count(c, 0x0000FF), 100);
    EXPECT_EQ(GetPixel(c.dc, 10, 0), CLR_INVALID) << "outside the bitmap";
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(Clipping, RegionClipsBlitsAndLines)
{
    DibCanvas c(8, 8), source(8, 8, 0x00FFFFFF);
    // The corners are given in reverse order; the region still covers (2,2)-(6,6).
    HRGN region = CreateRectRgn(6, 6, 2, 2);
    EXPECT_EQ(SelectClipRgn(c.dc, region), SIMPLEREGION);
    // SelectClipRgn works with a copy, so the region can go before the clip is used.
    DeleteObject(region);
    BitBlt(c.dc, 0, 0, 8, 8, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.ink(0), (RECT { 2, 2, 6, 6 }));
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT { 2, 2, 6, 6 }));
}

// The line from row 1 to row 11 paints rows 1 to 10. The canvas has 12 rows, so a painted end
// point would show up in the ink rectangle instead of falling off the bitmap.
TEST(Lines, PolylineLeavesOutItsEndPointAndObeysTheClip)
{
    DibCanvas c(5, 12);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    POINT line[2] = { { 2, 1 }, { 2, 1 + 10 } };
    ASSERT_TRUE(Polyline(c.dc, line, 2));
    EXPECT_EQ(c.ink(0), (RECT { 2, 1, 3, 11 }));
    DibCanvas d(5, 12);
    // Takes the pen out of the first canvas before moving on; it has to be out of all three before
    // it can be deleted.
    SelectObject(c.dc, old);
    old = SelectObject(d.dc, pen);
    IntersectClipRect(d.dc, 0, 0, 5, 4);
    Polyline(d.dc, line, 2);
    EXPECT_EQ(d.ink(0), (RECT { 2, 1, 3, 4 }));
    SelectObject(d.dc, old);
    DibCanvas up(5, 12);
    old = SelectObject(up.dc, pen);
    POINT upward[2] = { { 2, 11 }, { 2, 1 } };
    Polyline(up.dc, upward, 2);
    EXPECT_EQ(up.ink(0), (RECT { 2, 2, 3, 12 })) << "drawn upwards, the end point is the top one";
    SelectObject(up.dc, old);
    DeleteObject(pen);
}

// The canvas holds c.bitmap in its own DC, and c.previous is the bitmap it displaced. Only after
// c.previous is selected back can another DC take c.bitmap.
TEST(Objects, ABitmapLivesInOneDcAndSelectedObjectsStay)
{
    DibCanvas c(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, c.bitmap), nullptr) << "already selected into another DC";
    EXPECT_FALSE(DeleteObject(c.bitmap)) << "selected objects cannot be deleted";
    EXPECT_FALSE(DeleteObject(nullptr));
    HGDIOBJ first = SelectObject(c.dc, c.previous);
    EXPECT_EQ(first, c.bitmap);
    EXPECT_NE(SelectObject(other, c.bitmap), nullptr);
    DeleteDC(other);
    // Deleting the DC freed its bitmap for another one.
    EXPECT_NE(SelectObject(c.dc, c.bitmap), nullptr);
}

TEST(Objects, CompatibleBitmapsTakeTheScreenFormat)
{
    // The screen's DC and a DC holding a colour bitmap make screen-format bitmaps; a fresh memory
    // DC holds its monochrome bitmap and makes monochrome ones, and 0 x 0 is 1 x 1 monochrome.
    std::vector<uint32_t> screen_pixels(4);
    HDC screen = cehost::create_surface_dc(screen_pixels.data(), 2, 2, 8);
    HDC fresh = CreateCompatibleDC(nullptr);
    DibCanvas colour(1, 1);
    // The DC and size passed in, then the size and bits per pixel expected back.
    struct Case {
        HDC dc;
        int w, h, width, height, bits;
    };
    // A zero on either side is enough for the 1 x 1 monochrome bitmap, as 0 x 5 on the screen DC
    // shows.
    const Case cases[] = {
        { screen, 7, 3, 7, 3, 32 }, { colour.dc, 7, 3, 7, 3, 32 }, { colour.dc, 0, 0, 1, 1, 1 },
        { screen, 0, 5, 1, 1, 1 },  { fresh, 7, 3, 7, 3, 1 },
    };
    for (const Case& c : cases) {
        HBITMAP b = CreateCompatibleBitmap(c.dc, c.w, c.h);
        BITMAP bm {};
        // Returns the number of bytes stored, so a short or failed copy stops the test before the
        // fields are compared.
        ASSERT_EQ(GetObjectW(b, sizeof(bm), &bm), int(sizeof(bm)));
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, c.height);
        EXPECT_EQ(bm.bmBitsPixel, c.bits) << c.w << "x" << c.h;
        EXPECT_EQ(bm.bmPlanes, 1);
        DeleteObject(b);
    }
    DeleteDC(fresh);
    DeleteDC(screen);
}

// Each call given a deleted brush or DC has to answer with its own failure value.
TEST(Objects, StaleHandlesFailCleanly)
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(DeleteObject(brush));
    DibCanvas c(1, 1);
    RECT r { 0, 0, 1, 1 };
    EXPECT_EQ(FillRect(c.dc, &r, brush), 0);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(c.dc, brush), nullptr);
    // For a live object a null buffer asks for the size needed; 0 here means the handle is no
    // longer known.
    EXPECT_EQ(GetObjectW(brush, sizeof(LOGBRUSH), nullptr), 0);
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_EQ(GetPixel(gone, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(gone, HORZRES), 0);
}

TEST(Surfaces, OriginAndVisibleRectangleLimitDrawing)
{
    // The top byte starts as 0xFF and has to survive: filling with 0x123456 gives 0xFF123456.
    std::vector<uint32_t> pixels(16 * 8, 0xFF000000);
    HDC dc = cehost::create_surface_dc(pixels.data(), 16, 8, 16 * 4);
    ASSERT_NE(dc, nullptr);
    // A child window at (4, 2) of 6 x 4 pixels inside the surface.
    ASSERT_TRUE(cehost::set_surface_dc_view(dc, POINT { 4, 2 }, RECT { 4, 2, 10, 6 }));
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    RECT huge { -100, -100, 100, 100 };
    FillRect(dc, &huge, brush);
    // Resets only the clip region. The visible rectangle stays in force, so the second fill must
    // not spread over the rest of the buffer.
    SelectClipRgn(dc, nullptr);
    FillRect(dc, &huge, brush);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(pixels[y * 16 + x], (x >= 4 && x < 10 && y >= 2 && y < 6) ? 0xFF123456u : 0xFF000000u) << x << "," << y;
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x12, 0x34, 0x56)) << "logical (0, 0) is surface (4, 2)";
    // Logical x 6 is surface column 10, the exclusive right edge of the view.
    EXPECT_EQ(GetPixel(dc, 6, 0), CLR_INVALID);

    // A memory DC captures from the window's coordinates.
    DibCanvas capture(2, 1);
    // Logical (5, 3) is surface (9, 5), the last visible column, so the first pixel is copied and
    // the second is not.
    BitBlt(capture.dc, 0, 0, 2, 1, dc, 5, 3, SRCCOPY);
    EXPECT_EQ(capture.at(0, 0), 0x00123456u);
    EXPECT_EQ(capture.at(1, 0), 0u) << "surface (10, 5) lies outside the window but inside the buffer";

    int w = 0, h = 0, stride = 0;
    // The DC draws straight into the caller's buffer, which therefore has to outlive it.
    EXPECT_EQ(cehost::surface_dc_pixels(dc, &w, &h, &stride), pixels.data());
    // Checks both sides in one number: 16 * 100 + 8.
    EXPECT_EQ(w * 100 + h, 1608);
    EXPECT_EQ(SelectObject(dc, capture.bitmap), nullptr) << "no bitmap goes into a surface DC";
    EXPECT_TRUE(DeleteDC(dc));
    DeleteObject(brush);
}

TEST(DeviceCaps, DotsPerInchOutOfRangeAreSaidAndTheScreenHas96)
{
    setenv("CEHOST_DPI", "1200", 1);
    // Capture starts before the DC exists, so the message is caught whether creation or the query
    // prints it. The whole text is compared, so it has to appear exactly once.
    testing::internal::CaptureStderr();
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cehost: CEHOST_DPI=1200 is not from 48 to 600 pixels per inch; the screen has 96\n");
    DeleteDC(dc);
}

TEST(DeviceCaps, ScreenProfileAndDotsPerInch)
{
    setenv("CEHOST_DPI", "192", 1);
    setenv("CEHOST_SCREEN", "480x640", 1);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 192);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 192);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 480);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 640);
    // The DC was created under the old size; it has to report the current one rather than a value
    // stored at creation.
    cehost::set_screen_size(640, 480);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 640) << "a rotation shows at once";
    std::vector<uint32_t> pixels(4);
    HDC surface = cehost::create_surface_dc(pixels.data(), 2, 2, 8);
    EXPECT_EQ(GetDeviceCaps(surface, BITSPIXEL), 32);
    DeleteDC(surface);
    DeleteDC(dc);
}

}

namespace {

// Skin layouts can hand far-off coordinates down to GDI; what lies within the target is drawn and
// nothing overflows on the way (the sanitizer build checks the second part).
TEST(Coordinates, FarOffCoordinatesDrawWhatCanBeSeen)
{
    std::vector<uint32_t> pixels(8 * 4, 0);
    HDC dc = cehost::create_surface_dc(pixels.data(), 8, 4, 8 * 4);
    // The whole buffer is visible, but logical (0, 0) is surface (2, 1), so logical (-2, -1) is
    // the top left pixel. Any coordinate near INT_MAX would overflow once this origin is added.
    ASSERT_TRUE(cehost::set_surface_dc_view(dc, POINT { 2, 1 }, RECT { 0, 0, 8, 4 }));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0x80));
    // Its width does not fit in an int either, so right minus left must not be computed in 32
    // bits.
    const RECT everything { INT_MIN, INT_MIN, INT_MAX, INT_MAX };
    EXPECT_NE(IntersectClipRect(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX), ERROR);
    FillRect(dc, &everything, brush);
    for (uint32_t p : pixels)
        EXPECT_EQ(p, 0x80u);
    EXPECT_EQ(GetPixel(dc, INT_MAX, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, INT_MIN, INT_MIN), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, -2, -1), RGB(0, 0, 0x80));

    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0xFF, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    POINT far_right[2] = { { INT_MAX, 0 }, { INT_MAX, 3 } };
    EXPECT_FALSE(Polyline(dc, far_right, 2)) << "beyond the coordinate range";
    for (uint32_t p : pixels)
        EXPECT_EQ(p, 0x80u) << "a line far to the right wraps into nothing";
    // A line that starts far above shows where it crosses the target, however long it is.
    POINT from_far_above[2] = { { 1, -100000000 }, { 1, 3 } };
    // Logical x 1 lands in surface column 3, and all four rows are painted because the end point,
    // at surface row 4, is already below the buffer.
    EXPECT_TRUE(Polyline(dc, from_far_above, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x], x == 3 ? 0xFF0000u : 0x80u) << x << "," << y;
    POINT slanted[2] = { { -2, -1 }, { 6, 3 } };
    EXPECT_TRUE(Polyline(dc, slanted, 2));
    // In surface terms the line runs from (0, 0) to (8, 4) and passes exactly through (2n, n).
    // Only these pixels are checked, since the odd columns depend on rounding.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(pixels[n * 8 + 2 * n], 0xFF0000u) << "a slope of one half steps every second column";
    SelectObject(dc, old);
    DeleteObject(pen);
    // Wipes the red lines so that the blits start from a uniform background.
    std::fill(pixels.begin(), pixels.end(), 0x80u);

    DibCanvas source(2, 2, 0x00FFFFFF);
    // The right edge, INT_MAX - 1 + 2, is past the int range, so the call is refused rather than
    // clipped.
    EXPECT_FALSE(BitBlt(dc, INT_MAX - 1, 0, 2, 2, source.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 4, 4, source.dc, INT_MIN, 0, INT_MAX, 2, SRCCOPY));
    EXPECT_TRUE(BitBlt(dc, -2, -1, 2, 2, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(pixels[0], 0xFFFFFFu);

    LOGFONTW lf {};
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    RECT wide = everything;
    EXPECT_GT(DrawTextW(dc, L"Far", -1, &wide, DT_CALCRECT | DT_NOPREFIX), 0);
    EXPECT_EQ(wide.left, INT_MIN);
    // DT_CALCRECT sets right to left plus the text width, which is still far below zero when left
    // is INT_MIN.
    EXPECT_LT(wide.right, 0) << "measured from the far left";
    // The measuring call changed the rectangle, so it is widened again; centring then has to cope
    // with a width beyond int.
    wide = everything;
    EXPECT_GT(DrawTextW(dc, L"Far", -1, &wide, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
    // The font is still selected, so the DC goes first to release it.
    DeleteDC(dc);
    DeleteObject(font);
    DeleteObject(brush);
}

}
