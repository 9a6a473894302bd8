// Timers on the manual clock and painting from update regions.
#include "Recorder.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace user_test;
namespace driver = cehost::testing;

// Time stands still until a test moves the manual clock, and pump() then dispatches what has come
// due, so the number of WM_TIMER messages is exact. The painting tests follow an update region
// through WM_PAINT or BeginPaint to the pixels on the screen. Drawing uses client coordinates
// while screen_pixel takes screen coordinates, so the window's position has to be added when a
// pixel is checked. Most tests clear seen() after their setup so that only later messages count.
TEST(Timers, FireOnTheManualClockAndNeverPileUp)
{
    driver::use_manual_clock(5000);
    HWND hwnd = make_window();
    pump();
    SetTimer(hwnd, 3, 100, nullptr);
    seen().clear();
    driver::advance_clock(99);
    pump();
    EXPECT_TRUE(seen_of(WM_TIMER).empty());
    driver::advance_clock(1);
    pump();
    ASSERT_EQ(seen_of(WM_TIMER).size(), 1u);
    EXPECT_EQ(seen_of(WM_TIMER)[0].wparam, WPARAM(3));
    driver::advance_clock(1000);
    pump();
    EXPECT_EQ(seen_of(WM_TIMER).size(), 2u) << "ten periods without retrieval give one WM_TIMER";
    KillTimer(hwnd, 3);
    driver::advance_clock(1000);
    pump();
    EXPECT_EQ(seen_of(WM_TIMER).size(), 2u);
}

TEST(Timers, ResettingATimerRestartsItsPeriodAndAdvanceStopsAtEachExpiry)
{
    driver::use_manual_clock(0);
    HWND hwnd = make_window();
    pump();
    SetTimer(hwnd, 1, 50, nullptr);
    SetTimer(hwnd, 2, 120, nullptr);
    driver::advance_clock(40);
    // Setting the same id again at 40 moves its expiry from 50 to 90.
    SetTimer(hwnd, 1, 50, nullptr);
    seen().clear();
    // This runs from 40 to 190 and delivers each timer as it comes due. A single jump of the clock
    // would merge the three expiries of timer 1 into one message.
    ASSERT_TRUE(driver::advance(150));
    std::vector<WPARAM> ids;
    for (auto& s : seen_of(WM_TIMER))
        ids.push_back(s.wparam);
    // Timer 1 now fires at 90, 140, 190 and timer 2 at 120: in that order.
    EXPECT_EQ(ids, (std::vector<WPARAM> { 1, 2, 1, 1 }));
}

TEST(Timers, ZeroPeriodIsRaisedToTheMinimum)
{
    driver::use_manual_clock(0);
    HWND hwnd = make_window();
    pump();
    SetTimer(hwnd, 1, 0, nullptr);
    seen().clear();
    pump();
    // A period of zero does not make the timer due at once; it has fired by the time the clock
    // reaches 10.
    EXPECT_TRUE(seen_of(WM_TIMER).empty());
    driver::advance_clock(10);
    pump();
    EXPECT_EQ(seen_of(WM_TIMER).size(), 1u);
}

TEST(Painting, ANewWindowIsWhollyInvalidAndUpdateWindowPaintsAtOnce)
{
    HWND hwnd = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 0, 100, 50 });
    RECT update;
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.bottom, 50);
    seen().clear();
    // UpdateWindow calls the procedure directly, so the paint is recorded without a pump.
    UpdateWindow(hwnd);
    EXPECT_EQ(seen_of(WM_PAINT).size(), 1u);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE)) << "the default procedure validates";
    UpdateWindow(hwnd);
    EXPECT_EQ(seen_of(WM_PAINT).size(), 1u) << "nothing to paint: no message";
}

TEST(Painting, InvalidRectanglesJoinAndEraseComesOnlyWhenAsked)
{
    HWND hwnd = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 0, 100, 100 });
    // The window starts wholly invalid. Painting it first leaves only the two rectangles below to
    // be joined.
    UpdateWindow(hwnd);
    RECT a { 10, 10, 15, 15 }, b { 30, 5, 40, 15 };
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, FALSE);
    RECT update;
    GetUpdateRect(hwnd, &update, FALSE);
    // The rectangles do not touch, so the result is the box around both: left 10 and bottom 15
    // from either side, top 5 and right 40 from b. The one-element array gives the temporary an
    // address for EqualRect.
    EXPECT_TRUE(EqualRect(&update, std::array<RECT, 1> { RECT { 10, 5, 40, 15 } }.data()));
    seen().clear();
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EXPECT_TRUE(EqualRect(&ps.rcPaint, &update));
    EndPaint(hwnd, &ps);
    EXPECT_TRUE(seen_of(WM_ERASEBKGND).empty());
    InvalidateRect(hwnd, nullptr, TRUE);
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(seen_of(WM_ERASEBKGND).size(), 1u);
    RECT outside { 200, 200, 300, 300 };
    InvalidateRect(hwnd, &outside, FALSE);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE)) << "outside the client area nothing becomes invalid";
}

TEST(Painting, WindowDrawingReachesTheScreenInZOrder)
{
    HWND back = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 40, 100, 140 });
    HWND front = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 50, 90, 150, 190 });
    auto paint = [](HWND hwnd, COLORREF colour) {
        HDC dc = GetDC(hwnd);
        RECT all { 0, 0, 100, 100 };
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
    };
    paint(back, RGB(255, 0, 0));
    paint(front, RGB(0, 0, 255));
    // screen_pixel puts red in the high byte, unlike a COLORREF, where RGB(255, 0, 0) is 0x0000FF.
    EXPECT_EQ(driver::screen_pixel(10, 50), 0xFF0000u);
    // The windows overlap from (50, 90) to (100, 140), so this point shows whichever is in front.
    EXPECT_EQ(driver::screen_pixel(60, 100), 0x0000FFu);
    EXPECT_EQ(driver::screen_pixel(140, 180), 0x0000FFu);
    SetForegroundWindow(back);
    // The test draws nothing between these checks, so the colours come from what each window drew
    // earlier.
    EXPECT_EQ(driver::screen_pixel(60, 100), 0xFF0000u);
    ShowWindow(back, SW_HIDE);
    EXPECT_EQ(driver::screen_pixel(60, 100), 0x0000FFu);
}

TEST(Painting, PaintDCIsClippedToTheUpdateArea)
{
    HWND hwnd = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 40, 100, 140 });
    // Validating the whole window first leaves the small rectangle as the only update area.
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    RECT all { 0, 0, 100, 100 };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    ReleaseDC(hwnd, dc);
    RECT part { 0, 0, 10, 10 };
    InvalidateRect(hwnd, &part, FALSE);
    PAINTSTRUCT ps;
    dc = BeginPaint(hwnd, &ps);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // The fill covers the whole client area, but only the invalid 10 by 10 corner may change.
    FillRect(dc, &all, green);
    EndPaint(hwnd, &ps);
    DeleteObject(red);
    DeleteObject(green);
    // With the window at (0, 40), this is client point (5, 5), inside the corner; the next is (50,
    // 50), outside it and still red.
    EXPECT_EQ(driver::screen_pixel(5, 45), 0x00FF00u);
    EXPECT_EQ(driver::screen_pixel(50, 90), 0xFF0000u);
}

}
