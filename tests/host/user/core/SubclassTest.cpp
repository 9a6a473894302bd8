// Subclassing through the pointer-wide window long, chained with CallWindowProcW.
#include "Recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace user_test;

// Hooks are placed in front of a window's class procedure with SetWindowLongPtrW, and each passes
// messages on to the procedure that call returned. A window procedure cannot capture anything, so
// the returned pointers and the record of calls are globals, which the tests reset before they
// read them. One such pointer per hook means a hook can serve only one window at a time.
WNDPROC first_previous = nullptr;
WNDPROC second_previous = nullptr;
std::vector<int> calls;

LRESULT CALLBACK first_hook(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER)
        calls.push_back(1);
    return CallWindowProcW(first_previous, h, m, w, l);
}

LRESULT CALLBACK second_hook(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER) {
        calls.push_back(2);
        // A wParam of 1 ends the chain here: the caller gets 77, and neither the first hook nor
        // the class procedure sees the message.
        if (w == 1)
            return 77;
    }
    return CallWindowProcW(second_previous, h, m, w, l);
}

TEST(Subclassing, TheNewestProcedureRunsFirstAndPassesOn)
{
    HWND hwnd = make_window();
    // The returned procedure must be stored before the next message arrives, since the hook calls
    // through it for whatever it passes on.
    first_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWL_WNDPROC, LONG_PTR(first_hook)));
    second_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWL_WNDPROC, LONG_PTR(second_hook)));
    EXPECT_EQ(second_previous, first_hook);
    calls.clear();
    seen().clear();
    SendMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<int> { 2, 1 }));
    EXPECT_EQ(seen_of(WM_USER).size(), 1u) << "the class procedure is reached through the chain";
    calls.clear();
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 1, 0), 77);
    EXPECT_EQ(calls, (std::vector<int> { 2 }));
    // Posted messages go through the current procedure too.
    calls.clear();
    PostMessageW(hwnd, WM_USER, 0, 0);
    pump();
    EXPECT_EQ(calls, (std::vector<int> { 2, 1 }));
    // Restoring the kept procedure takes the hooks out.
    SetWindowLongPtrW(hwnd, GWL_WNDPROC, LONG_PTR(first_previous));
    // first_previous is the procedure from before both hooks, so putting it back removes the two
    // of them in one step.
    calls.clear();
    SendMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_TRUE(calls.empty());
}

TEST(Subclassing, ThirtyTwoBitLongsRefusePointersButKeepTheOtherValues)
{
    HWND hwnd = make_window();
    // Zero can also be a genuine value of a window long, so the last error is cleared first and
    // then tells a refusal apart.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_WNDPROC), 0);
    EXPECT_NE(GetLastError(), DWORD(0));
    EXPECT_EQ(SetWindowLongW(hwnd, GWL_WNDPROC, 1234), 0);
    EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_WNDPROC), LONG_PTR(1234));
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    SetWindowLongW(hwnd, GWL_STYLE, style & ~WS_MAXIMIZEBOX);
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX);
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) << "visibility is not changed through the style";
    // The value needs more than 32 bits; a store that cut it would give back 0x34567890.
    SetWindowLongPtrW(hwnd, GWL_USERDATA, LONG_PTR(0x1234567890));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_USERDATA), LONG_PTR(0x1234567890));
}


// What the hook finds out during WM_DESTROY. Each default differs from the value expected, so a
// hook that never ran fails the test.
struct InsideDestroy {
    bool is_window { false };
    HWND parent {};
    LONG_PTR user_data {};
    BOOL timer_killed { FALSE };
    LONG_PTR replaced {};
    LRESULT answered {};
};
InsideDestroy inside_destroy;
WNDPROC hooked_previous = nullptr;

// A hook that takes itself out when its window goes, as a subscriber chain must.
LRESULT CALLBACK unhooking_hook(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER + 9)
        return 5;
    if (m == WM_DESTROY) {
        inside_destroy.is_window = IsWindow(h);
        inside_destroy.parent = GetParent(h);
        inside_destroy.user_data = GetWindowLongPtrW(h, GWL_USERDATA);
        inside_destroy.timer_killed = KillTimer(h, 7);
        // This send must come before the procedure is replaced, because it is this hook that
        // answers 5.
        inside_destroy.answered = SendMessageW(h, WM_USER + 9, 0, 0);
        inside_destroy.replaced = SetWindowLongPtrW(h, GWL_WNDPROC, LONG_PTR(hooked_previous));
    }
    // WM_DESTROY itself still goes on to the earlier procedure, although the hook has just been
    // taken out.
    return CallWindowProcW(hooked_previous, h, m, w, l);
}

TEST(Subclassing, AWindowIsStillAWindowInsideItsOwnDestroy)
{
    HWND parent = make_window();
    HWND child = make_window(WS_CHILD | WS_VISIBLE, parent, { 0, 0, 50, 50 });
    SetWindowLongPtrW(child, GWL_USERDATA, 42);
    SetTimer(child, 7, 100, nullptr);
    hooked_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(child, GWL_WNDPROC, LONG_PTR(unhooking_hook)));
    inside_destroy = {};
    seen().clear();
    // Only the parent is destroyed by name; the child goes with it and runs the hook.
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_TRUE(inside_destroy.is_window);
    EXPECT_EQ(inside_destroy.parent, parent);
    EXPECT_EQ(inside_destroy.user_data, 42);
    EXPECT_TRUE(inside_destroy.timer_killed);
    EXPECT_EQ(inside_destroy.answered, 5) << "the window still answers what it sends itself";
    EXPECT_EQ(inside_destroy.replaced, LONG_PTR(unhooking_hook));
    bool class_procedure_saw_the_end = false;
    // The parent gets a WM_NCDESTROY as well, so the handle has to be compared.
    for (auto& s : seen_of(WM_NCDESTROY))
        class_procedure_saw_the_end |= s.hwnd == child;
    EXPECT_TRUE(class_procedure_saw_the_end) << "the procedure put back inside WM_DESTROY gets WM_NCDESTROY";
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetWindowLongPtrW(child, GWL_USERDATA), 0);
    EXPECT_FALSE(KillTimer(child, 7));
}

}
