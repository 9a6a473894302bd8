// Windows of another process on the same device: found by enumeration, described, brought to
// the front, and handed WM_COPYDATA with its length checked, its size capped and a timeout.
#include "Recorder.h"
#include "host/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace user_test;
namespace driver = cehost::testing;

constexpr const wchar_t* first_class = L"TavioClass_Cross";

std::vector<std::string> received;

LRESULT CALLBACK first_instance(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        received.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
        return data->dwData == 0 ? TRUE : FALSE;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND make_first_instance()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = first_instance;
    wc.lpszClassName = first_class;
    RegisterClassW(&wc);
    return CreateWindowExW(0, first_class, L"First", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                           nullptr, nullptr);
}

// Runs a test of this program in another process while this one keeps retrieving its messages.
int run_beside(const char* test, bool retrieve)
{
    std::atomic<int> result { -2 };
    std::thread child([&] { result = driver::run_test_in_new_process(test); });
    while (result == -2) {
        if (retrieve)
            pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    child.join();
    return result;
}

struct Found {
    HWND hwnd {};
    HWND parent {};
    std::wstring title;
};

Found find_first_instance()
{
    Found found;
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
            WCHAR name[39];
            int n = GetClassNameW(hwnd, name, 39);
            if (std::wstring(name, size_t(n)) != first_class)
                return TRUE;
            auto& f = *reinterpret_cast<Found*>(param);
            f.hwnd = hwnd;
            f.parent = GetParent(hwnd);
            WCHAR title[260];
            f.title.assign(title, size_t(GetWindowTextW(hwnd, title, 260)));
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// UTF-16LE bytes, as the hand-over carries a command line.
std::string utf16le(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes += char(uint16_t(c) & 0xFF);
        bytes += char(uint16_t(c) >> 8);
    }
    return bytes;
}

TEST(CrossProcess, TheSecondStartFindsTheWindowAndHandsOverItsCommandLine)
{
    HWND first = make_first_instance();
    ASSERT_NE(first, nullptr);
    received.clear();
    EXPECT_EQ(run_beside("CrossProcessChild.HandsOver", true), 0);
    ASSERT_EQ(received.size(), 1u) << "the oversized payload never arrives";
    EXPECT_EQ(received[0], utf16le(L"\\My Music\\a.mp3"));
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
    std::string bytes = utf16le(L"\\My Music\\a.mp3");
    COPYDATASTRUCT data { 0, DWORD(bytes.size()), bytes.data() };
    EXPECT_EQ(SendMessageW(found.hwnd, WM_COPYDATA, 0, LPARAM(&data)), TRUE);
    std::string huge(64 * 1024 + 2, 'x');
    COPYDATASTRUCT too_big { 0, DWORD(huge.size()), huge.data() };
    EXPECT_EQ(SendMessageW(found.hwnd, WM_COPYDATA, 0, LPARAM(&too_big)), 0);
    COPYDATASTRUCT no_data { 0, 10, nullptr };
    EXPECT_EQ(SendMessageW(found.hwnd, WM_COPYDATA, 0, LPARAM(&no_data)), 0);
}

TEST(CrossProcess, ASenderGivesUpOnAFirstInstanceThatDoesNotRetrieve)
{
    HWND first = make_first_instance();
    ASSERT_NE(first, nullptr);
    received.clear();
    EXPECT_EQ(run_beside("CrossProcessChild.GivesUp", false), 0);
    pump();
    EXPECT_TRUE(received.empty()) << "a hand-over nobody waits for any more is not made";
}

TEST(CrossProcessChild, GivesUp)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Found found = find_first_instance();
    ASSERT_NE(found.hwnd, nullptr);
    std::string bytes = utf16le(L"late");
    COPYDATASTRUCT data { 0, DWORD(bytes.size()), bytes.data() };
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageW(found.hwnd, WM_COPYDATA, 0, LPARAM(&data)), 0);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(6));
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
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
