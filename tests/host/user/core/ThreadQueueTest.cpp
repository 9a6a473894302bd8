// Thread queues: posting from other threads, retrieval filters and the quit request.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "host/testing/ScreenDriver.h"
#include "host/user/CurrentThread.h"

namespace {

// Threads post to one another by thread id, and the receiver takes the messages out with or
// without a range filter. A thread has no queue until it first looks for messages, so receivers
// call make_queue before anyone posts to them. The tests share one main thread whose queue
// outlives each of them, so each test takes out what it posted there. The last tests cover message
// boxes, which answer without waiting for a user.
DWORD own_id()
{
    return cehost::user::current_thread_id();
}

// Makes the calling thread's queue exist.
void make_queue()
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

TEST(ThreadQueue, PostingToAThreadWithoutAQueueIsRefused)
{
    std::promise<DWORD> id;
    std::promise<void> done;
    // The worker waits on a future and makes no message call, so it is alive but has no queue when
    // the post is tried.
    std::thread worker([&] {
        id.set_value(own_id());
        done.get_future().wait();
    });
    DWORD worker_id = id.get_future().get();
    EXPECT_FALSE(PostThreadMessageW(worker_id, WM_USER, 0, 0));
    done.set_value();
    worker.join();
}

TEST(ThreadQueue, PostFromAnotherThreadWakesABlockedGetMessage)
{
    make_queue();
    DWORD self = own_id();
    std::thread poster([self] {
        // The pause gives the main thread time to block in GetMessageW. If it is late, the message
        // is simply found waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostThreadMessageW(self, WM_USER + 7, 11, 22);
    });
    MSG msg {};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ(msg.message, UINT(WM_USER + 7));
    EXPECT_EQ(msg.wParam, WPARAM(11));
    EXPECT_EQ(msg.lParam, LPARAM(22));
    EXPECT_EQ(msg.hwnd, nullptr);
}

TEST(ThreadQueue, AFilteredWaitBesideOtherMessagesSleepsUntilItsOwnComes)
{
    make_queue();
    DWORD self = own_id();
    PostThreadMessageW(self, WM_USER + 1, 0, 0);
    // Each time the wait finds nothing counts against this budget: a wait that spins over the
    // message it leaves queued uses it up at once.
    cehost::testing::run_when_idle({}, 20);
    std::thread poster([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PostThreadMessageW(self, WM_USER + 5, 0, 0);
    });
    MSG msg {};
    BOOL got = GetMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 5);
    poster.join();
    bool spun = cehost::testing::idle_budget_exhausted();
    cehost::testing::stop_idle_steps();
    EXPECT_FALSE(spun);
    EXPECT_TRUE(got);
    EXPECT_EQ(msg.message, UINT(WM_USER + 5));
    // The message outside the range was left alone by the wait, and taking it here empties the
    // queue for the next test.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}

TEST(ThreadQueue, PostedMessagesComeInOrderAndNoRemoveLeavesThem)
{
    make_queue();
    DWORD self = own_id();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PostThreadMessageW(self, WM_USER + i, i, 0));
    MSG msg {};
    // Peeking without removal shows WM_USER, and the loop below still begins with that same
    // message.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_USER + i));
    }
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(ThreadQueue, RangeFiltersSkipOtherMessagesWithoutLosingThem)
{
    make_queue();
    DWORD self = own_id();
    PostThreadMessageW(self, WM_USER + 1, 0, 0);
    PostThreadMessageW(self, WM_USER + 5, 0, 0);
    PostThreadMessageW(self, WM_USER + 9, 0, 0);
    struct Case {
        UINT first, last, expected;
    };
    // The cases share one queue and depend on their order. The first takes +5 out of 1, 5 and 9,
    // the second finds +9 in its range, and 0, 0 means no filter and gets the remaining +1.
    for (Case c : { Case { WM_USER + 5, WM_USER + 5, WM_USER + 5 }, Case { WM_USER + 6, WM_USER + 20, WM_USER + 9 },
                    Case { 0, 0, WM_USER + 1 } }) {
        MSG msg {};
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, c.first, c.last, PM_REMOVE));
        EXPECT_EQ(msg.message, c.expected);
    }
    MSG msg {};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(ThreadQueue, QuitIsReturnedWhateverTheFilterAndAfterPostedMessages)
{
    make_queue();
    PostThreadMessageW(own_id(), WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    MSG msg {};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 1));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    // Nothing in the queue fits this range, so without the quit request the call would block for
    // good. GetMessageW returns zero for WM_QUIT, which also carries the exit code 3.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, WM_USER + 100, WM_USER + 100));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    // The quit request is used up once it has been returned.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(ThreadQueue, ManyPostersLoseNothing)
{
    make_queue();
    DWORD self = own_id();
    constexpr int per_thread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([=] {
            // A refused post is tried again, since the receiver counts on 4 * 500 = 2000 messages
            // and would block on a missing one.
            for (int i = 0; i < per_thread; ++i)
                while (!PostThreadMessageW(self, WM_USER, t, i))
                    std::this_thread::yield();
        });
    // Holds the next number due from each poster: wParam names the poster and lParam counts its
    // messages. The posters may interleave freely.
    int next[4] {};
    for (int received = 0; received < 4 * per_thread; ++received) {
        MSG msg {};
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        ASSERT_EQ(msg.lParam, next[msg.wParam]) << "messages of one poster arrive in order";
        ++next[msg.wParam];
    }
    for (auto& poster : posters)
        poster.join();
}

TEST(ThreadQueue, QueueEndsWithItsThread)
{
    std::atomic<DWORD> worker_id {};
    std::thread worker([&] {
        make_queue();
        worker_id = own_id();
    });
    worker.join();
    // The worker did have a queue while it ran, so the refusal comes from its end.
    EXPECT_FALSE(PostThreadMessageW(worker_id, WM_USER, 0, 0));
}

// Waiting for the other threads returns only once a worker has acted on every message posted to
// it and come back to its queue, also when each takes a while.
TEST(ThreadQueue, WaitingForOtherThreadsWaitsUntilTheirMessagesAreActedOn)
{
    std::promise<DWORD> id;
    std::atomic<int> acted { 0 };
    std::thread worker([&] {
        make_queue();
        // The id is given out only after the queue exists, or the first post could be refused.
        id.set_value(own_id());
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // The sleep comes before the count, so a wait that returned as soon as the messages
            // were retrieved would see fewer than two more per round.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++acted;
        }
    });
    DWORD worker_id = id.get_future().get();
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(PostThreadMessageW(worker_id, WM_USER, 0, 0));
        ASSERT_TRUE(PostThreadMessageW(worker_id, WM_USER, 0, 0));
        ASSERT_TRUE(cehost::testing::wait_for_other_threads());
        EXPECT_EQ(acted.load(), 2 * round);
    }
    // Retrieving WM_QUIT makes GetMessageW return zero, which ends the worker's loop so that it
    // can be joined.
    PostThreadMessageW(worker_id, WM_QUIT, 0, 0);
    worker.join();
}

TEST(HeadlessMessageBox, WritesCaptionAndTextAndAnswersAtOnce)
{
    // The box writes to the error stream, so the capture has to be running before the call.
    testing::internal::CaptureStderr();
    int answer = MessageBoxW(nullptr, L"Disk full", L"Meloran", MB_OK | MB_ICONWARNING);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(written, "Meloran: Disk full\n");
}

TEST(HeadlessMessageBox, WorksFromAWorkerThread)
{
    std::thread worker([] { EXPECT_EQ(MessageBoxW(nullptr, L"t\u00e9xt", L"c", MB_OK), IDOK); });
    worker.join();
}

}
