// A program's own modal loops, one inside the other, driven step by step: the inner loop ends
// first, a worker's posts are dispatched inside it, and the test's own dispatching inside a step
// leaves each loop's end message to that loop.
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

namespace driver = cehost::testing;

constexpr UINT end_modal = driver::program_end_modal_message;
constexpr UINT open_inner = WM_USER + 40;
constexpr UINT from_worker = WM_USER + 41;

int depth = 0;
std::vector<std::string> events;
HWND inner_form {};

// The program's pump: a form's end message ends the loop that dispatches it.
void run_modal_loop(HWND form)
{
    ++depth;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (msg.message == end_modal)
            break;
    }
    --depth;
    events.push_back(std::string(form == inner_form ? "inner" : "outer") + " ended at depth " + std::to_string(depth));
}

HWND make_form(const wchar_t* title);

LRESULT CALLBACK form_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CLOSE:
        // As a closing form does: end its loop, then hide.
        PostMessageW(hwnd, end_modal, 0, 0);
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    case open_inner:
        inner_form = make_form(L"Inner");
        run_modal_loop(inner_form);
        return 0;
    case from_worker:
        events.push_back("post " + std::to_string(wparam) + " at depth " + std::to_string(depth));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

HWND make_form(const wchar_t* title)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = form_proc;
    wc.lpszClassName = L"NestedModalForm";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"NestedModalForm", title, WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                           nullptr, nullptr, nullptr, nullptr);
}

TEST(NestedModalLoop, TheInnerLoopEndsFirstAndTakesTheWorkersPosts)
{
    driver::use_manual_clock(1000);
    depth = 0;
    events.clear();
    HWND outer = make_form(L"Outer");
    driver::run_when_idle({
        [&] { PostMessageW(outer, open_inner, 0, 0); },
        [] {
            std::thread worker([] {
                for (WPARAM i = 1; i <= 3; ++i)
                    PostMessageW(inner_form, from_worker, i, 0);
            });
            worker.join();
        },
        [] {
            // Dispatched here, inside a step: the close runs, its end message is left to the loop.
            driver::send_close(inner_form);
            EXPECT_TRUE(driver::advance(50));
        },
        [&] {
            EXPECT_FALSE(IsWindowVisible(inner_form));
            driver::send_close(outer);
            EXPECT_TRUE(driver::run_until_idle());
        },
    });
    run_modal_loop(outer);
    EXPECT_FALSE(driver::idle_budget_exhausted()) << "a loop did not see its end message";
    driver::stop_idle_steps();
    EXPECT_EQ(events, (std::vector<std::string> { "post 1 at depth 2", "post 2 at depth 2", "post 3 at depth 2",
                                                  "inner ended at depth 1", "outer ended at depth 0" }));
    // Outside any step the test's own dispatching takes the end message like any other.
    PostMessageW(outer, end_modal, 0, 0);
    EXPECT_TRUE(driver::run_until_idle());
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(inner_form);
    DestroyWindow(outer);
}

}
