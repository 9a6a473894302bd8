// Windows of another process on the same device: found by enumeration, described, brought to
// the front, and handed WM_COPYDATA with its length checked and its size capped; the sender waits
// while the window exists and its process runs, up to 30 s.
#include "Recorder.h"
#include "host/testing/ChildProcess.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace user_test;
namespace driver = cehost::testing;

constexpr const wchar_t* first_class = L"TavioClass_Cross";

struct Received {
    DWORD bytes {};
    std::wstring text;
};
std::vector<Received> received;

LRESULT CALLBACK first_instance(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // Wide text counts units x sizeof(WCHAR) bytes; the last unit is the terminator.
        received.push_back(Received { data->cbData, std::wstring(static_cast<const WCHAR*>(data->lpData),
                                                                 data->cbData / sizeof(WCHAR)) });
        return data->dwData == 0 ? TRUE : FALSE;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND make_first_instance(const wchar_t* class_name = first_class)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = first_instance;
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);
    return CreateWindowExW(0, class_name, L"First", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                           nullptr, nullptr);
}

// Runs a test of this program in another process; `beside` runs here meanwhile, until it returns
// true, while the other process has not ended.
int run_beside(const char* test, const std::function<bool()>& beside)
{
    std::atomic<int> result { -2 };
    std::thread child([&] { result = driver::run_test_in_new_process(test); });
    bool finished = false;
    while (result == -2) {
        if (!finished)
            finished = beside();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    child.join();
    return result;
}

int run_beside(const char* test, bool retrieve)
{
    return run_beside(test, [retrieve] {
        if (retrieve)
            pump();
        return !retrieve;
    });
}

struct Found {
    const wchar_t* class_name {};
    HWND hwnd {};
    HWND parent {};
    std::wstring title;
};

Found find_first_instance(const wchar_t* class_name = first_class)
{
    Found found { class_name };
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
            auto& f = *reinterpret_cast<Found*>(param);
            WCHAR name[39];
            int n = GetClassNameW(hwnd, name, 39);
            if (std::wstring(name, size_t(n)) != f.class_name)
                return TRUE;
            f.hwnd = hwnd;
            f.parent = GetParent(hwnd);
            WCHAR title[260];
            f.title.assign(title, size_t(GetWindowTextW(hwnd, title, 260)));
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

const std::wstring command_line = L"\\My Music\\a.mp3";

// The command line with its terminator, counted as the program counts wide text.
LRESULT hand_over(HWND to, const std::wstring& text)
{
    COPYDATASTRUCT data { 0, DWORD((text.size() + 1) * sizeof(WCHAR)), const_cast<WCHAR*>(text.c_str()) };
    return SendMessageW(to, WM_COPYDATA, 0, LPARAM(&data));
}

TEST(CrossProcess, TheSecondStartFindsTheWindowAndHandsOverItsCommandLine)
{
    HWND first = make_first_instance();
    ASSERT_NE(first, nullptr);
    received.clear();
    EXPECT_EQ(run_beside("CrossProcessChild.HandsOver", true), 0);
    ASSERT_EQ(received.size(), 1u) << "the oversized payload never arrives";
    EXPECT_EQ(received[0].bytes, (command_line.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(received[0].text, command_line + L'\0') << "every byte sent arrives, none more";
}

TEST(CrossProcessChild, HandsOver)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Found found = find_first_instance();
    ASSERT_NE(found.hwnd, nullptr);
    EXPECT_EQ(found.parent, nullptr);
    EXPECT_EQ(found.title, L"First");
    EXPECT_TRUE(IsWindow(found.hwnd));
    EXPECT_EQ(hand_over(found.hwnd, command_line), TRUE);
    std::string huge(64 * 1024 + 2, 'x');
    COPYDATASTRUCT too_big { 0, DWORD(huge.size()), huge.data() };
    EXPECT_EQ(SendMessageW(found.hwnd, WM_COPYDATA, 0, LPARAM(&too_big)), 0);
    COPYDATASTRUCT no_data { 0, 10, nullptr };
    EXPECT_EQ(SendMessageW(found.hwnd, WM_COPYDATA, 0, LPARAM(&no_data)), 0);
}

// The first instance is busy (it opens a file before it retrieves messages): once the hand-over
// waits for it, its clock moves `busy_ms`, then it retrieves, or `then` does something else.
int hand_over_to_busy_first_instance(uint64_t busy_ms, const char* child, const std::function<void()>& then)
{
    driver::use_manual_clock(1000);
    return run_beside(child, [&] {
        if (driver::sent_messages_waiting() == 0)
            return false;
        driver::advance_clock(busy_ms);
        then();
        return true;
    });
}

TEST(CrossProcess, ASenderWaitsForAFirstInstanceBusyForAlmostThirtySeconds)
{
    HWND first = make_first_instance();
    ASSERT_NE(first, nullptr);
    received.clear();
    EXPECT_EQ(hand_over_to_busy_first_instance(29'900, "CrossProcessChild.IsHeard", [] { pump(); }), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, command_line + L'\0');
}

TEST(CrossProcessChild, IsHeard)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Found found = find_first_instance();
    ASSERT_NE(found.hwnd, nullptr);
    EXPECT_EQ(hand_over(found.hwnd, command_line), TRUE);
}

TEST(CrossProcess, ASenderGivesUpAfterThirtySeconds)
{
    HWND first = make_first_instance();
    ASSERT_NE(first, nullptr);
    received.clear();
    EXPECT_EQ(hand_over_to_busy_first_instance(30'000, "CrossProcessChild.GivesUp",
                                               [] {
                                                   while (driver::sent_messages_waiting() > 0)
                                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                                   pump();
                                               }),
              0);
    EXPECT_TRUE(received.empty()) << "a hand-over nobody waits for any more is not made";
}

TEST(CrossProcessChild, GivesUp)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Found found = find_first_instance();
    ASSERT_NE(found.hwnd, nullptr);
    EXPECT_EQ(hand_over(found.hwnd, command_line), 0);
}

TEST(CrossProcess, ASenderStopsWaitingWhenTheWindowGoes)
{
    HWND first = make_first_instance();
    ASSERT_NE(first, nullptr);
    received.clear();
    EXPECT_EQ(hand_over_to_busy_first_instance(0, "CrossProcessChild.SeesTheWindowGo", [&] { DestroyWindow(first); }),
              0);
    pump();
    EXPECT_TRUE(received.empty());
}

// The wait ends with what ended it, not with the sender's last-resort limit of more than 30 s of
// its own; the 20 s bound below only tells the two apart.
void expect_the_wait_ended_early(const std::chrono::steady_clock::time_point& start)
{
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(CrossProcessChild, SeesTheWindowGo)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Found found = find_first_instance();
    ASSERT_NE(found.hwnd, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(hand_over(found.hwnd, command_line), 0);
    expect_the_wait_ended_early(start);
}

// Of its own class, so that no window of this process answers instead.
constexpr const wchar_t* ending_class = L"TavioClass_Ending";

TEST(CrossProcess, ASenderStopsWaitingWhenTheFirstInstanceEnds)
{
    Found found;
    bool sent = false;
    std::chrono::steady_clock::time_point start;
    LRESULT answer = -1;
    EXPECT_EQ(run_beside("CrossProcessChild.EndsWhileAsked",
                         [&] {
                             found = find_first_instance(ending_class);
                             if (!found.hwnd)
                                 return false;
                             start = std::chrono::steady_clock::now();
                             answer = hand_over(found.hwnd, command_line);
                             sent = true;
                             return true;
                         }),
              0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(answer, 0);
    expect_the_wait_ended_early(start);
}

TEST(CrossProcessChild, EndsWhileAsked)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    ASSERT_NE(make_first_instance(ending_class), nullptr);
    for (int i = 0; i < 10'000 && driver::sent_messages_waiting() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(driver::sent_messages_waiting(), 0);
    // Ends without answering, as a first instance that crashes.
    ExitProcess(0);
}

TEST(CrossProcess, AnotherProcessCanBringAWindowToTheFront)
{
    HWND first = make_first_instance();
    HWND other = make_window();
    ASSERT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(run_beside("CrossProcessChild.BringsForward", true), 0);
    pump();
    EXPECT_EQ(GetForegroundWindow(), first);
}

TEST(CrossProcessChild, BringsForward)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Found found = find_first_instance();
    ASSERT_NE(found.hwnd, nullptr);
    EXPECT_TRUE(SetForegroundWindow(found.hwnd));
}

}
