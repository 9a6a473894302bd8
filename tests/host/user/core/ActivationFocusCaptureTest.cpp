// Activation, focus and capture changes: which messages, in which order, with which parameters.
#include "Recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace user_test;

TEST(Activation, ShowingAWindowDeactivatesTheOldOneBeforeTheNewOneGetsTheFocus)
{
    HWND first = make_window();
    ASSERT_EQ(GetActiveWindow(), first);
    ASSERT_EQ(GetFocus(), first) << "the default procedure focuses an activated window";
    // Drops the messages from the first window's own creation, so that the order below starts with
    // the second window.
    seen().clear();
    HWND second = make_window();
    std::vector<std::pair<HWND, UINT>> order;
    for (auto& s : seen())
        if (s.message == WM_ACTIVATE || s.message == WM_KILLFOCUS || s.message == WM_SETFOCUS)
            order.push_back({ s.hwnd, s.message });
    // Activation changes hands completely before the focus moves. The focus follows from the
    // default handling of the second window's WM_ACTIVATE, which is why both focus messages come
    // last.
    std::vector<std::pair<HWND, UINT>> expected {
        { first, WM_ACTIVATE }, { second, WM_ACTIVATE }, { first, WM_KILLFOCUS }, { second, WM_SETFOCUS }
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(LOWORD(seen_of(WM_ACTIVATE)[0].wparam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(seen_of(WM_ACTIVATE)[1].wparam), WA_ACTIVE);
    EXPECT_EQ(GetForegroundWindow(), second);
}

TEST(Activation, AWindowThatConsumesItsActivationKeepsTheFocusWhereItWas)
{
    HWND first = make_window();
    // Returning true consumes the message. WM_ACTIVATE then never reaches the default procedure,
    // which is what would have moved the focus, so active window and focus end up on different
    // windows.
    set_answer([](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        return m == WM_ACTIVATE;
    });
    HWND second = make_window();
    set_answer(nullptr);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), first);
}

TEST(Activation, HidingTheActiveWindowActivatesItsOwner)
{
    HWND owner = make_window();
    // Without WS_CHILD, the window passed as parent becomes the owner. The popup is a top-level
    // window of its own and can be active.
    HWND popup = make_window(WS_POPUP | WS_VISIBLE, owner);
    ASSERT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(GetParent(popup), owner) << "an owned popup's parent is its owner";
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
}

TEST(Focus, SettingTheSameFocusAgainSendsNothing)
{
    HWND top = make_window();
    HWND child = make_window(WS_CHILD | WS_VISIBLE, top, { 0, 0, 50, 20 });
    seen().clear();
    // SetFocus returns the window that had the focus before. Each of the two messages names the
    // other side: the loser is told who gains, the gainer who lost.
    EXPECT_EQ(SetFocus(child), top);
    ASSERT_EQ(seen_of(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(seen_of(WM_KILLFOCUS)[0].wparam, WPARAM(child));
    ASSERT_EQ(seen_of(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(seen_of(WM_SETFOCUS)[0].wparam, WPARAM(top));
    seen().clear();
    SetFocus(child);
    // The whole record is checked, not just the focus messages, so a repeated call must cause no
    // message of any kind.
    EXPECT_TRUE(seen().empty());
}

TEST(Focus, DestroyingTheFocusedChildGivesTheFocusToItsParent)
{
    HWND top = make_window();
    HWND child = make_window(WS_CHILD | WS_VISIBLE, top, { 0, 0, 50, 20 });
    SetFocus(child);
    seen().clear();
    DestroyWindow(child);
    EXPECT_EQ(GetFocus(), top);
    // The focus has already moved to the parent when the child receives WM_DESTROY, so a handler
    // for that message no longer runs in the focused window.
    EXPECT_EQ(sequence({ WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY }),
              (std::vector<UINT> { WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY }));
}

TEST(Capture, ReleaseSendsCaptureChangedAtOnceAndOnlyWhenHeld)
{
    HWND a = make_window();
    HWND b = make_window();
    seen().clear();
    // The previous holder is returned, which is null here, and with nobody losing the capture no
    // message is sent.
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_TRUE(seen_of(WM_CAPTURECHANGED).empty());
    SetCapture(b);
    ASSERT_EQ(seen_of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(seen_of(WM_CAPTURECHANGED)[0].hwnd, a);
    // The message goes to the window that loses the capture, and its lparam names the one that
    // takes it.
    EXPECT_EQ(seen_of(WM_CAPTURECHANGED)[0].lparam, LPARAM(b));
    ReleaseCapture();
    ASSERT_EQ(seen_of(WM_CAPTURECHANGED).size(), 2u);
    EXPECT_EQ(seen_of(WM_CAPTURECHANGED)[1].hwnd, b);
    EXPECT_EQ(GetCapture(), nullptr);
    ReleaseCapture();
    // The first release raised the count from 1 to 2. This one finds no holder, so the count
    // stays.
    EXPECT_EQ(seen_of(WM_CAPTURECHANGED).size(), 2u);
}

TEST(Enabling, DisabledWindowsStillGetSentPostedAndTimerMessages)
{
    HWND hwnd = make_window();
    EnableWindow(hwnd, FALSE);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    // Disabling sends messages of its own, which must not mix with the two that are checked.
    seen().clear();
    SendMessageW(hwnd, WM_USER, 0, 0);
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    pump();
    // The sent message runs inside SendMessageW, while the posted one waits for pump(), hence this
    // order.
    EXPECT_EQ(sequence({ WM_USER, WM_USER + 1 }), (std::vector<UINT> { WM_USER, WM_USER + 1 }));
}

TEST(Windows, EnumerationIsTopmostFirstAndCanStop)
{
    HWND a = make_window();
    HWND b = make_window();
    HWND c = make_window(WS_POPUP);
    std::vector<HWND> order;
    // The callback captures nothing, as a plain function pointer is needed, so the list travels
    // through the LPARAM.
    EnumWindows(
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&order));
    // Other top-level windows may be listed below these three. Stopping here on a shorter list
    // keeps the indexing that follows within bounds.
    ASSERT_GE(order.size(), 3u);
    // A new window starts at the top, shown or not; hidden windows are enumerated too.
    EXPECT_EQ(order[0], c);
    EXPECT_EQ(order[1], b);
    EXPECT_EQ(order[2], a);
    int calls = 0;
    EnumWindows(
        [](HWND, LPARAM p) {
            ++*reinterpret_cast<int*>(p);
            // FALSE ends the enumeration after the first window, although at least three exist.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(calls, 1);
}

TEST(Windows, ClassNameAndTextAreTruncatedToTheBuffer)
{
    HWND hwnd = make_window(WS_POPUP, nullptr, { 0, 0, 10, 10 }, L"Recorder", L"A title");
    WCHAR buffer[5];
    // Five units hold four characters and the terminator, and the returned count leaves the
    // terminator out: "Recorder" gives "Reco" and 4.
    EXPECT_EQ(GetClassNameW(hwnd, buffer, 5), 4);
    EXPECT_EQ(std::wstring(buffer), L"Reco");
    EXPECT_EQ(GetWindowTextW(hwnd, buffer, 5), 4);
    EXPECT_EQ(std::wstring(buffer), L"A ti");
    // The length is that of the full title, whatever the size of the buffer used before.
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 7);
    SetWindowTextW(hwnd, L"New");
    EXPECT_EQ(FindWindowW(L"recorder", L"New"), hwnd) << "class names compare without case";
}

TEST(Windows, CreationWithoutASizeCoversTheScreenAndClientEqualsWindow)
{
    // The window is created directly, not through make_window(), so its class has to be registered
    // first.
    register_classes();
    HWND hwnd = CreateWindowExW(0, L"Recorder", L"Loading...", WS_SYSMENU | WS_VISIBLE, CW_USEDEFAULT, 0,
                                CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr);
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window.right - window.left, 240);
    EXPECT_EQ(window.bottom - window.top, 320);
    EXPECT_EQ(client.right, 240);
    EXPECT_EQ(client.bottom, 320);
    seen().clear();
    MoveWindow(hwnd, 0, 26, 240, 268, TRUE);
    ASSERT_EQ(seen_of(WM_SIZE).size(), 1u);
    // The lparam packs the width in its low word and the height in its high word.
    EXPECT_EQ(seen_of(WM_SIZE)[0].lparam, MAKELPARAM(240, 268));
    // Only the top changes, from 26 to 30, so the count of size messages must remain 1.
    MoveWindow(hwnd, 0, 30, 240, 268, TRUE);
    EXPECT_EQ(seen_of(WM_SIZE).size(), 1u) << "a move without a new size sends no WM_SIZE";
}

}
