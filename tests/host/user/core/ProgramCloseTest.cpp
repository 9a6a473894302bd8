// A program ended through the host, by SIGTERM or SIGINT, is closed as the device's shell closes
// one: its top-level window gets WM_CLOSE, the program ends its loop, saves and exits 0. One that
// does not close is still ended, by a second signal or after the grace time. Each program is a
// second process of this test program, which signals itself once its window is up.
#include "host/testing/ChildProcess.h"
#include "host/user/ProgramClose.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <csignal>

#include <unistd.h>

namespace {

const wchar_t saved_file[] = L"\\saved.txt";
int closes_seen = 0;

// Closes on WM_CLOSE unless told to refuse, as a form that asks first might.
template <bool Refuses>
LRESULT CALLBACK program_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CLOSE) {
        ++closes_seen;
        if (Refuses)
            return 0;
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Takes the signals, opens the window, sends itself `signals` signals (each once the last has
// reached the window) and runs its loop; what it saves after the loop tells that it ended well.
template <bool Refuses>
void run_program(int signal, int signals)
{
    cehost::user::take_close_signals();
    WNDCLASSW window_class {};
    window_class.lpfnWndProc = program_window<Refuses>;
    window_class.lpszClassName = L"ClosingProgram";
    ASSERT_TRUE(RegisterClassW(&window_class));
    HWND window = CreateWindowExW(0, L"ClosingProgram", L"Program", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    kill(getpid(), signal);
    MSG message {};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
        if (message.message == WM_CLOSE && closes_seen < signals)
            kill(getpid(), signal);
    }
    HANDLE file = CreateFileW(saved_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

bool saved() { return GetFileAttributesW(saved_file) != INVALID_FILE_ATTRIBUTES; }

}

TEST(ProgramCloseChild, ClosesOnSigterm)
{
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "run by ProgramClose";
    run_program<false>(SIGTERM, 1);
}

TEST(ProgramCloseChild, ClosesOnSigint)
{
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "run by ProgramClose";
    run_program<false>(SIGINT, 1);
}

TEST(ProgramCloseChild, RefusesASignalTwice)
{
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "run by ProgramClose";
    run_program<true>(SIGTERM, 2);
}

TEST(ProgramCloseChild, RefusesASignal)
{
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "run by ProgramClose";
    run_program<true>(SIGTERM, 1);
}

TEST(ProgramClose, ASignalClosesTheWindowAndTheProgramSavesAndExits)
{
    for (const char* child : { "ProgramCloseChild.ClosesOnSigterm", "ProgramCloseChild.ClosesOnSigint" }) {
        SCOPED_TRACE(child);
        DeleteFileW(saved_file);
        EXPECT_EQ(cehost::testing::run_test_in_new_process(child), 0);
        EXPECT_TRUE(saved());
    }
}

// Killed by the signal, so the child never exits of its own: -1, and nothing saved.
TEST(ProgramClose, AProgramThatDoesNotCloseIsEndedByASecondSignalOrAfterTheGraceTime)
{
    for (const char* child : { "ProgramCloseChild.RefusesASignalTwice", "ProgramCloseChild.RefusesASignal" }) {
        SCOPED_TRACE(child);
        DeleteFileW(saved_file);
        EXPECT_EQ(cehost::testing::run_test_in_new_process(child), -1);
        EXPECT_FALSE(saved());
    }
}
