// The order in which a thread gets its messages, the filters, and sends within and between threads.
#include "Recorder.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace user_test;

// Messages from several sources are aimed at recorder windows, and what retrieval returns is
// compared with what the window procedure saw. A sent message runs the procedure and is not handed
// back in a MSG, so the tests find it in seen() or through an answer callback, while posted,
// input, paint and timer messages are checked as PeekMessageW returns them. The callbacks capture
// locals by reference, so a test that installs one takes it out with set_answer(nullptr) before it
// ends.
TEST(RetrievalOrder, SentThenPostedThenInputThenPaintThenTimer)
{
    cehost::testing::use_manual_clock(1000);
    HWND hwnd = make_window();
    pump();
    seen().clear();
    // The sources are made ready in exactly the reverse of the expected order, so a queue that
    // returned them by arrival would fail. The clock goes from 1000 to 1020, past the period of
    // 10, so the timer is already due when retrieval starts.
    SetTimer(hwnd, 7, 10, nullptr);
    cehost::testing::advance_clock(20);
    InvalidateRect(hwnd, nullptr, FALSE);
    cehost::testing::tap(100, 100);
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    std::thread sender([hwnd] { SendMessageW(hwnd, WM_USER + 2, 0, 0); });
    // The sender blocks until this thread retrieves, so joining it before this loop would
    // deadlock. PM_NOREMOVE keeps the other messages in place for the order check.
    while (seen_of(WM_USER + 2).empty()) {
        MSG msg;
        // The send is delivered inside retrieval, before anything is returned.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            continue;
        std::this_thread::yield();
    }
    sender.join();
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_TIMER)
            break;
        // WM_PAINT stays pending until the window is validated, so it has to be dispatched before
        // the loop can get on to the timer.
        DispatchMessageW(&msg);
    }
    std::vector<UINT> expected { WM_USER + 1, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_TIMER };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(seen().front().message, UINT(WM_USER + 2));
}

TEST(RetrievalOrder, WindowFilterTakesTheWindowAndItsChildrenOnly)
{
    HWND a = make_window();
    HWND child = make_window(WS_CHILD | WS_VISIBLE, a, { 0, 0, 10, 10 });
    HWND b = make_window();
    pump();
    // The wParam numbers tell the four messages apart. With the filter on a, 1 and 3 are passed
    // over and 2 and 4 come in posting order.
    PostMessageW(b, WM_USER, 1, 0);
    PostMessageW(child, WM_USER, 2, 0);
    PostMessageW(nullptr, WM_USER, 3, 0);
    PostMessageW(a, WM_USER, 4, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(2));
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(4));
    EXPECT_FALSE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(LONG_PTR(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(3)) << "-1 takes thread messages only";
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(1));
}

TEST(RetrievalOrder, PaintAndTimerHonourTheRange)
{
    cehost::testing::use_manual_clock(0);
    HWND hwnd = make_window();
    pump();
    SetTimer(hwnd, 1, 10, nullptr);
    cehost::testing::advance_clock(10);
    InvalidateRect(hwnd, nullptr, FALSE);
    MSG msg;
    // The paint is pending too and would normally come first, but the range leaves it out.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 100, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
}

TEST(SendMessage, SameThreadIsADirectReentrantCall)
{
    HWND hwnd = make_window();
    int depth = 0, deepest = 0;
    set_answer([&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT& result) {
        if (m != WM_USER)
            return false;
        deepest = std::max(deepest, ++depth);
        // Values 0, 1 and 2 send on and add one, and 3 answers 100, so the result is 100 + 3 = 103
        // with four calls nested.
        result = w < 3 ? SendMessageW(h, WM_USER, w + 1, 0) + 1 : 100;
        --depth;
        return true;
    });
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 103);
    EXPECT_EQ(deepest, 4);
    set_answer(nullptr);
}

TEST(SendMessage, AnotherThreadWaitsForTheReplyDeliveredInsideRetrieval)
{
    HWND hwnd = make_window();
    bool inside_send = false;
    set_answer([&](HWND, UINT m, WPARAM w, LPARAM, LRESULT& result) {
        if (m != WM_USER + 9)
            return false;
        inside_send = InSendMessage();
        result = LRESULT(w * 2);
        return true;
    });
    // Zero doubles as "no reply yet", which works because the answer is 21 * 2 = 42.
    std::atomic<LRESULT> reply { 0 };
    std::thread sender([&] { reply = SendMessageW(hwnd, WM_USER + 9, 21, 0); });
    MSG msg;
    // The receiver gets no message out of it: the call is made while it looks for one.
    while (!reply)
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 9, WM_USER + 9, PM_REMOVE));
    sender.join();
    EXPECT_EQ(reply, 42);
    EXPECT_TRUE(inside_send);
    EXPECT_FALSE(InSendMessage());
    set_answer(nullptr);
}

TEST(SendMessage, StaleHandlesGiveZero)
{
    HWND hwnd = make_window();
    DestroyWindow(hwnd);
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(GetParent(hwnd), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(PostMessage, NullWindowPostsToTheThreadAndDispatchesToNobody)
{
    MSG msg;
    // Peeking first makes sure this thread has a queue.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 3, 0, 0));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(DispatchMessageW(&msg), 0);
}

}
