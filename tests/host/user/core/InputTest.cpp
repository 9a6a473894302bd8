// Stylus and key input as the driver injects it: routing, capture, enabling, double clicks and
// the key state.
#include "Recorder.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>
#include <imm.h>

namespace {

using namespace user_test;
namespace driver = cehost::testing;

// Filters the shared record down to button messages, so moves, paints and activation messages
// cannot upset a comparison. A double click shows as WM_LBUTTONDBLCLK in the place of the second
// WM_LBUTTONDOWN.
std::vector<UINT> stylus_sequence()
{
    return sequence({ WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK });
}

TEST(Stylus, ATapReachesTheWindowUnderItInClientCoordinates)
{
    HWND hwnd = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 20, 40, 120, 140 });
    // A child's rectangle is relative to its parent's client area: it starts at 20 + 10, 40 + 10,
    // so it covers x 30 to 50 and y 50 to 70 on the screen. The right and bottom edges are
    // exclusive, so the tap at (50, 70) still belongs to the parent.
    HWND child = make_window(WS_CHILD | WS_VISIBLE, hwnd, { 10, 10, 30, 30 }, L"PlainRecorder");
    pump();
    seen().clear();
    driver::tap(50, 70);
    driver::tap(35, 55);
    pump();
    auto downs = seen_of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].hwnd, hwnd);
    EXPECT_EQ(downs[0].lparam, MAKELPARAM(30, 30));
    EXPECT_EQ(downs[0].wparam & MK_LBUTTON, WPARAM(MK_LBUTTON));
    EXPECT_EQ(downs[1].hwnd, child);
    // The tap at (35, 55) less the child's screen origin (30, 50) gives (5, 5).
    EXPECT_EQ(downs[1].lparam, MAKELPARAM(5, 5));
}

TEST(Stylus, CaptureTakesEverythingWithNegativeCoordinatesSignExtended)
{
    HWND hwnd = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 100, 100, 200, 200 });
    pump();
    SetCapture(hwnd);
    seen().clear();
    // Both points lie outside the window, so only the capture can bring them to it.
    driver::pointer_move(90, 80);
    driver::pointer_up(5, 50);
    pump();
    auto up = seen_of(WM_LBUTTONUP);
    ASSERT_EQ(up.size(), 1u);
    // 5 - 100 is -95, which travels as a 16-bit word. GET_X_LPARAM reads that word as signed;
    // LOWORD would give 65441 instead.
    EXPECT_EQ(GET_X_LPARAM(up[0].lparam), -95);
    EXPECT_EQ(GET_Y_LPARAM(up[0].lparam), -50);
    ASSERT_EQ(seen_of(WM_MOUSEMOVE).size(), 1u);
}

TEST(Stylus, ADisabledWindowGetsNoInput)
{
    HWND hwnd = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 40, 240, 300 });
    pump();
    EnableWindow(hwnd, FALSE);
    // Cleared after EnableWindow, so that messages caused by the disabling itself are not counted.
    seen().clear();
    driver::tap(50, 100);
    driver::press_key('A');
    pump();
    EXPECT_TRUE(stylus_sequence().empty());
    EXPECT_TRUE(seen_of(WM_KEYDOWN).empty());
}

TEST(Stylus, TapInAnInactiveWindowActivatesItFirst)
{
    HWND below = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 40, 100, 140 });
    HWND above = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 120, 40, 220, 140 });
    pump();
    // The window created last must be the active one, or the tap on the other would have nothing
    // to change.
    ASSERT_EQ(GetActiveWindow(), above);
    driver::tap(50, 50);
    pump();
    EXPECT_EQ(GetActiveWindow(), below);
    EXPECT_EQ(GetFocus(), below);
}

// One row of the double-click table: the class decides whether CS_DBLCLKS is set, while the gap
// and second_x place the last tap in time and space. The expected messages cover only the last two
// taps.
struct DoubleCase {
    const wchar_t* class_name;
    unsigned gap_ms;
    int second_x;
    std::vector<UINT> expected;
};

TEST(Stylus, DoubleClicksComeOnlyToClassesThatAskWithinTimeAndDistance)
{
    // With the clock moved by hand, the gaps between taps are exactly those of the table, however
    // slowly the test runs.
    driver::use_manual_clock(10000);
    const std::vector<DoubleCase> cases {
        { L"Recorder", 100, 50, { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP } },
        { L"PlainRecorder", 100, 50, { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP } },
        { L"Recorder", 600, 50, { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP } },
        { L"Recorder", 100, 70, { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP } },
    };
    for (auto& c : cases) {
        HWND hwnd = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 40, 240, 300 }, c.class_name);
        pump();
        seen().clear();
        // A first, far earlier tap that must not pair with the next one.
        driver::tap(50, 100);
        cehost::testing::advance_clock(1000);
        driver::tap(50, 100);
        cehost::testing::advance_clock(c.gap_ms);
        driver::tap(c.second_x, 100);
        pump();
        auto got = stylus_sequence();
        // The far earlier tap left one down and one up at the front; dropping them leaves the four
        // messages of the pair under test.
        got.erase(got.begin(), got.begin() + 2);
        EXPECT_EQ(got, c.expected) << "gap " << c.gap_ms << " x " << c.second_x;
        // The next case opens its window over the same rectangle, so this one has to go first.
        DestroyWindow(hwnd);
    }
}

TEST(Stylus, APressOnAnotherWindowBetweenTwoTapsBreaksTheDoubleClick)
{
    driver::use_manual_clock(10000);
    HWND asks = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 40, 240, 200 }, L"Recorder");
    HWND plain = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 200, 240, 300 }, L"PlainRecorder");
    pump();
    seen().clear();
    driver::tap(50, 100);
    cehost::testing::advance_clock(50);
    driver::tap(50, 250);
    cehost::testing::advance_clock(50);
    // This tap comes 100 ms after the first and at the same point, which the table above shows to
    // be close enough for a double click. Only the press on the other window in between prevents
    // it.
    driver::tap(50, 100);
    pump();
    // The record mixes the messages of both windows, so they are picked by window here;
    // stylus_sequence would include the other window's press too.
    std::vector<UINT> on_asks;
    for (auto& s : seen())
        if (s.hwnd == asks && (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONDBLCLK))
            on_asks.push_back(s.message);
    EXPECT_EQ(on_asks, (std::vector<UINT> { WM_LBUTTONDOWN, WM_LBUTTONDOWN }));
    DestroyWindow(plain);
    DestroyWindow(asks);
}

TEST(Keys, GoToTheFocusWindowAndSetTheKeyStateWhenRetrieved)
{
    HWND top = make_window();
    HWND child = make_window(WS_CHILD | WS_VISIBLE, top, { 0, 40, 50, 60 }, L"PlainRecorder");
    SetFocus(child);
    pump();
    seen().clear();
    driver::key_down(VK_SHIFT);
    // The key is only queued so far. GetKeyState follows the messages the thread has retrieved,
    // and its high bit, seen as a negative value, means the key is down.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not before the key is retrieved";
    MSG msg;
    // Removing the message is enough to change the key state; it is never dispatched here.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    driver::press_key('Q');
    // Queued behind the Q, so Shift still counts as down when pump translates that key. Shift
    // itself makes no character, hence the single WM_CHAR.
    driver::key_up(VK_SHIFT);
    pump();
    auto chars = seen_of(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wparam, WPARAM('Q')) << "shift makes the capital";
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// The held keys go down in order before the key and come up after it; character is the wparam
// expected in the one WM_CHAR that results.
struct KeyCharacterCase {
    std::vector<WPARAM> held;
    WPARAM key;
    WPARAM character;
};

TEST(Keys, ControlWithALetterGivesItsControlCharacter)
{
    make_window();
    pump();
    // Control takes 0x40 from the capital's code, so 'C', 0x43, becomes 0x03, with or without
    // Shift. A digit has no such character and stays as it is.
    const std::vector<KeyCharacterCase> cases {
        { {}, 'C', 'c' },
        { { VK_SHIFT }, 'C', 'C' },
        { { VK_CONTROL }, 'A', 0x01 },
        { { VK_CONTROL }, 'C', 0x03 },
        { { VK_CONTROL }, 'V', 0x16 },
        { { VK_CONTROL }, 'X', 0x18 },
        { { VK_CONTROL }, 'Z', 0x1A },
        { { VK_CONTROL, VK_SHIFT }, 'C', 0x03 },
        { { VK_CONTROL }, '5', '5' },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        for (WPARAM vk : cases[i].held)
            driver::key_down(vk);
        driver::press_key(cases[i].key);
        for (WPARAM vk : cases[i].held)
            driver::key_up(vk);
        // The injected keys are still waiting in the queue, so this drops only the previous case's
        // records.
        seen().clear();
        pump();
        auto chars = seen_of(WM_CHAR);
        ASSERT_EQ(chars.size(), 1u) << "case " << i;
        EXPECT_EQ(chars[0].wparam, cases[i].character) << "case " << i;
    }
}

TEST(Keys, TheCharacterFollowsItsKeyAheadOfOtherPostedMessages)
{
    HWND hwnd = make_window();
    pump();
    driver::press_key('B');
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, UINT(WM_KEYDOWN));
    // Posted between retrieving the key and translating it, so WM_USER is already waiting when
    // TranslateMessage makes the character.
    PostMessageW(hwnd, WM_USER, 0, 0);
    TranslateMessage(&msg);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM('b'));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
}

TEST(Keys, ComposedTextArrivesAsTheResultString)
{
    HWND hwnd = make_window();
    pump();
    driver::type_composed(L"\u00e9t\u00e9");
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_IME_COMPOSITION));
    EXPECT_EQ(msg.lParam & 0x800, 0x800);
    HIMC context = ImmGetContext(hwnd);
    // A null buffer of size 0 asks for the length, which is in bytes and counts no terminator:
    // three characters here.
    LONG bytes = ImmGetCompositionStringW(context, 0x800, nullptr, 0);
    ASSERT_EQ(bytes, LONG(3 * sizeof(WCHAR)));
    std::vector<WCHAR> text(size_t(bytes) / sizeof(WCHAR));
    EXPECT_EQ(ImmGetCompositionStringW(context, 0x800, text.data(), DWORD(bytes)), bytes);
    EXPECT_EQ(std::wstring(text.begin(), text.end()), L"\u00e9t\u00e9");
    // A buffer short of the whole text takes the whole characters that fit and nothing past them.
    for (DWORD room : { DWORD(2 * sizeof(WCHAR)), DWORD(3 * sizeof(WCHAR) - 1) }) {
        // The filler shows what was written. Room for two characters, or for one byte less than
        // three, both take two and leave the third '#' untouched.
        std::vector<WCHAR> part { L'#', L'#', L'#' };
        EXPECT_EQ(ImmGetCompositionStringW(context, 0x800, part.data(), room), LONG(2 * sizeof(WCHAR))) << room;
        EXPECT_EQ(std::wstring(part.begin(), part.end()), L"\u00e9t#") << room;
    }
    ImmReleaseContext(hwnd, context);
}

}
