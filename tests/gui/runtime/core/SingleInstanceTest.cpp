// The single-instance rule between two real processes of this test program: the first start holds
// the lock and shows a window of the program's class; a second start hands it its command line,
// brings the first's dialog forward, or starts as the first when nobody took the text.
#include "gui/runtime/Application.h"

#include "host/testing/ChildProcess.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

namespace driver = cehost::testing;

constexpr const wchar_t* program = L"Player";
constexpr const wchar_t* program_class = L"TavioClass_Player";
// Tells the first instance's GUI thread that the second start has ended.
constexpr UINT second_start_ended = WM_APP + 1;

struct Received {
    HWND hwnd {};
    ULONG_PTR kind {};
    DWORD bytes {};
    std::wstring text;
};

// What the first instance's windows were handed, and how they answer.
std::vector<Received> received;
LRESULT answer = TRUE;
bool ended = false;
HWND foreground_when_ended {};
HWND box_to_close {};

LRESULT CALLBACK first_instance(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        received.push_back({ hwnd, data->dwData, data->cbData,
                             std::wstring(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(WCHAR)) });
        return answer;
    }
    if (message == second_start_ended) {
        ended = true;
        foreground_when_ended = GetForegroundWindow();
        if (box_to_close)
            PostMessageW(box_to_close, WM_COMMAND, IDOK, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND make_window(HWND owner = nullptr)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = first_instance;
    wc.lpszClassName = program_class;
    RegisterClassW(&wc);
    return CreateWindowExW(0, program_class, L"Main", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, owner, nullptr, nullptr,
                           nullptr);
}

// Runs a child test as the second start while this process goes on retrieving its messages; its end
// is told to `tell`, or to this thread when null.
class SecondStart {
public:
    SecondStart(const char* test, HWND tell = nullptr)
        : gui_thread(GetCurrentThreadId())
        , thread([this, test, tell] {
            result = driver::run_test_in_new_process(test);
            if (tell)
                PostMessageW(tell, second_start_ended, 0, 0);
            else
                PostThreadMessageW(gui_thread, second_start_ended, 0, 0);
        })
    {
    }
    ~SecondStart()
    {
        if (thread.joinable())
            thread.join();
    }

    // The child's exit code, 0 when it passed.
    int wait()
    {
        MSG msg;
        while (!ended && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == second_start_ended && !msg.hwnd)
                ended = true;
            DispatchMessageW(&msg);
        }
        thread.join();
        return result;
    }

private:
    DWORD gui_thread;
    int result { -2 };
    std::thread thread;
};

class SingleInstance : public testing::Test {
protected:
    void SetUp() override
    {
        received.clear();
        answer = TRUE;
        ended = false;
        box_to_close = nullptr;
    }

    Application application { nullptr };
};

// The first start holds the lock while it builds its window, so the second, started meanwhile,
// waits for it and then finds the unowned window of the class, not the owned one above it.
TEST_F(SingleInstance, ASecondStartHandsItsCommandLineToTheFirst)
{
    ASSERT_FALSE(application.show_running_instance(L"\\first.mp3", program));
    EXPECT_EQ(application.get_class_name(), program_class);
    SecondStart second("SingleInstanceChild.HandsOver");
    HWND main = make_window();
    ASSERT_NE(make_window(main), nullptr);
    application.release_mutex();
    EXPECT_EQ(second.wait(), 0);
    const std::wstring text = L"\\My Music\\b.mp3";
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].hwnd, main);
    EXPECT_EQ(received[0].kind, 0u);
    EXPECT_EQ(received[0].bytes, text.size() * sizeof(WCHAR)) << "the text goes without a terminator";
    EXPECT_EQ(received[0].text, text);
}

TEST(SingleInstanceChild, HandsOver)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Application application(nullptr);
    EXPECT_TRUE(application.show_running_instance(L"\\My Music\\b.mp3", program));
}

TEST_F(SingleInstance, AnEmptyCommandLineIsHandedOverAsAMarker)
{
    ASSERT_FALSE(application.show_running_instance(L"", program));
    make_window();
    application.release_mutex();
    EXPECT_EQ(SecondStart("SingleInstanceChild.HandsOverNothing").wait(), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, L"%CommandLineEmpty%");
    EXPECT_EQ(received[0].bytes, 18 * sizeof(WCHAR));
}

TEST(SingleInstanceChild, HandsOverNothing)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Application application(nullptr);
    EXPECT_TRUE(application.show_running_instance(L"", program));
}

// A window of the class that does not take the text (it answers FALSE) does not count: the second
// start runs as the first, holding the lock.
TEST_F(SingleInstance, ASecondStartNobodyAnsweredStartsAsTheFirst)
{
    ASSERT_FALSE(application.show_running_instance(L"", program));
    make_window();
    application.release_mutex();
    answer = FALSE;
    EXPECT_EQ(SecondStart("SingleInstanceChild.StartsNormally").wait(), 0);
    EXPECT_EQ(received.size(), 1u) << "the text was offered";
}

TEST(SingleInstanceChild, StartsNormally)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Application application(nullptr);
    EXPECT_FALSE(application.show_running_instance(L"\\c.mp3", program));
}

// While the first instance shows a message box of its own (no owner: an owned one is skipped like
// any owned window) captioned with the program name, a second start brings the box to the front and
// hands nothing over.
TEST_F(SingleInstance, ASecondStartBringsTheFirstsDialogForward)
{
    ASSERT_FALSE(application.show_running_instance(L"", program));
    HWND main = make_window();
    application.release_mutex();
    std::unique_ptr<SecondStart> second;
    HWND box {};
    driver::keep_modal_windows_open(true);
    driver::run_when_idle({ [&] {
        box = box_to_close = driver::find_window(L"#32770");
        driver::set_foreground_other_app();
        second = std::make_unique<SecondStart>("SingleInstanceChild.BringsForward", main);
        driver::stop_idle_steps();
    } });
    MessageBoxW(nullptr, L"Busy", program, MB_OK);
    driver::keep_modal_windows_open(false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->wait(), 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(foreground_when_ended, box);
    EXPECT_TRUE(received.empty());
}

TEST(SingleInstanceChild, BringsForward)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Application application(nullptr);
    EXPECT_TRUE(application.show_running_instance(L"\\d.mp3", program));
}

// A first start that ended while it held the lock (a crash) leaves it to the next start.
TEST_F(SingleInstance, ALockLeftByAnEndedStartIsTakenOver)
{
    EXPECT_EQ(driver::run_test_in_new_process("SingleInstanceChild.EndsHoldingTheLock"), 0);
    EXPECT_FALSE(application.show_running_instance(L"", program));
}

TEST(SingleInstanceChild, EndsHoldingTheLock)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    auto* application = new Application(nullptr);
    EXPECT_FALSE(application->show_running_instance(L"", program));
}

TEST(SingleInstanceDeath, AProgramNameOverTwentySevenCharactersIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Application application(nullptr);
    EXPECT_FALSE(application.show_running_instance(L"", std::wstring(27, L'n')));
    EXPECT_EQ(application.get_class_name().size(), 38u);
    application.release_mutex();
    EXPECT_DEATH(application.show_running_instance(L"", std::wstring(28, L'n')),
                 "Application::Application: Application name is too long\\. Sorry\\.");
}

}
