// Several subscribers on one window: order, results, and hooks that come and go while a message
// is being offered.
#include "gui/runtime/WindowHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every call, in order: "h1:1024" is hook 1 seeing WM_USER, "window:1024" the window's own
// procedure.
std::vector<std::string> calls;

std::string call(const std::string& who, UINT message)
{
    return who + ":" + std::to_string(message);
}

constexpr LRESULT window_result = 5;

WNDPROC current_proc(HWND hwnd);

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    calls.push_back(call("window", message));
    // By its own WM_DESTROY the window has its procedure back.
    if (message == WM_DESTROY && current_proc(hwnd) != window_proc)
        calls.push_back("still hooked");
    if (message == WM_USER)
        return window_result;
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK other_subclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return CallWindowProcW(window_proc, hwnd, message, wparam, lparam);
}

HWND make_window()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = window_proc;
    wc.lpszClassName = L"HookTestWindow";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"HookTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

WNDPROC current_proc(HWND hwnd)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWL_WNDPROC));
}

// A hook that records what it sees and, for WM_USER, runs an action and may consume.
class Recording : public WindowHook {
public:
    explicit Recording(std::string name, bool consumes = false, LRESULT value = 0)
        : name(std::move(name)), consumes(consumes), value(value)
    {
    }

    std::function<void()> on_user;

    LRESULT on_message(UINT message, WPARAM, LPARAM, bool& pass_on) override
    {
        calls.push_back(call(name, message));
        if (message != WM_USER)
            return 0;
        if (on_user)
            on_user();
        if (consumes)
            pass_on = false;
        return value;
    }

private:
    std::string name;
    bool consumes;
    LRESULT value;
};

class WindowHookTest : public testing::Test {
protected:
    void SetUp() override
    {
        hwnd = make_window();
        ASSERT_NE(hwnd, nullptr);
        calls.clear();
    }

    void TearDown() override
    {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }

    HWND hwnd {};
};

struct ResultCase {
    const char* name;
    bool older_consumes;
    bool newer_consumes;
    LRESULT expected;
    std::vector<std::string> expected_calls;
};

TEST_F(WindowHookTest, EveryHookRunsNewestFirstAndTheOldestConsumerGivesTheResult)
{
    const std::string user = std::to_string(WM_USER);
    const std::vector<ResultCase> cases = {
        { "both consume", true, true, 1, { "h2:" + user, "h1:" + user } },
        { "the newer consumes", false, true, 2, { "h2:" + user, "h1:" + user } },
        { "the older consumes", true, false, 1, { "h2:" + user, "h1:" + user } },
        // Values returned with pass_on left set are ignored.
        { "neither consumes", false, false, window_result, { "h2:" + user, "h1:" + user, "window:" + user } },
    };
    for (const auto& c : cases) {
        Recording older("h1", c.older_consumes, 1);
        Recording newer("h2", c.newer_consumes, 2);
        older.attach(hwnd);
        newer.attach(hwnd);
        calls.clear();
        EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), c.expected) << c.name;
        EXPECT_EQ(calls, c.expected_calls) << c.name;
    }
    EXPECT_EQ(current_proc(hwnd), window_proc) << "the last detach restores the window's procedure";
}

TEST_F(WindowHookTest, OnlyTheFirstAttachSubclassesAndTheLastDetachRestoresWhatWasThere)
{
    Recording first("h1");
    first.attach(hwnd);
    EXPECT_EQ(current_proc(hwnd), window_hook_proc);
    EXPECT_EQ(first.hwnd(), hwnd);
    // Other code subclasses the window between the two attaches; the second attach must not take
    // that procedure for the window's own.
    SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(other_subclass));
    Recording second("h2");
    second.attach(hwnd);
    first.detach();
    EXPECT_EQ(first.hwnd(), nullptr);
    first.detach();
    second.detach();
    EXPECT_EQ(current_proc(hwnd), window_proc);
    calls.clear();
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), window_result);
    EXPECT_EQ(calls, std::vector<std::string> { call("window", WM_USER) });
}

TEST_F(WindowHookTest, AHookAttachedTwiceIsCalledTwiceAndOneDetachRemovesBoth)
{
    Recording hook("h");
    hook.attach(hwnd);
    hook.attach(hwnd);
    SendMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string> { call("h", WM_USER), call("h", WM_USER), call("window", WM_USER) }));
    hook.detach();
    EXPECT_EQ(current_proc(hwnd), window_proc);
}

TEST_F(WindowHookTest, AttachingToAnotherWindowLeavesTheFirst)
{
    HWND other = make_window();
    Recording hook("h");
    hook.attach(hwnd);
    hook.attach(other);
    EXPECT_EQ(current_proc(hwnd), window_proc);
    EXPECT_EQ(current_proc(other), window_hook_proc);
    DestroyWindow(other);
    EXPECT_EQ(hook.hwnd(), nullptr);
}

TEST_F(WindowHookTest, AMessageForAWindowWithoutHooksYieldsNothing)
{
    EXPECT_EQ(window_hook_proc(hwnd, WM_USER, 0, 0), 0);
    EXPECT_TRUE(calls.empty()) << "the window's own procedure is not known without a hook";
}

// Hooks that detach, delete, attach or destroy while a message is offered: the ones detached
// meanwhile are not called, none is called twice, and hooks attached meanwhile wait for the next
// message.
TEST_F(WindowHookTest, HooksDetachedWhileAMessageIsOfferedAreNotCalled)
{
    const std::string user = std::to_string(WM_USER);
    struct Case {
        const char* name;
        // Run by h3 (the newest) while it sees WM_USER, given the three hooks.
        std::function<void(std::unique_ptr<Recording>*)> action;
        std::vector<std::string> expected_calls;
    };
    const std::vector<Case> cases = {
        { "itself", [](auto* hooks) { hooks[2]->detach(); },
          { "h3:" + user, "h2:" + user, "h1:" + user, "window:" + user } },
        { "an older hook", [](auto* hooks) { hooks[1]->detach(); },
          { "h3:" + user, "h1:" + user, "window:" + user } },
        { "an older hook deleted", [](auto* hooks) { hooks[1].reset(); },
          { "h3:" + user, "h1:" + user, "window:" + user } },
        { "every hook", [](auto* hooks) { for (int i = 0; i < 3; ++i) hooks[i]->detach(); },
          { "h3:" + user, "window:" + user } },
    };
    for (const auto& c : cases) {
        std::unique_ptr<Recording> hooks[3] = { std::make_unique<Recording>("h1"), std::make_unique<Recording>("h2"),
                                                std::make_unique<Recording>("h3") };
        for (auto& hook : hooks)
            hook->attach(hwnd);
        hooks[2]->on_user = [&] { c.action(hooks); };
        calls.clear();
        EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), window_result) << c.name;
        EXPECT_EQ(calls, c.expected_calls) << c.name;
        hooks[2]->on_user = nullptr;
    }
    EXPECT_EQ(current_proc(hwnd), window_proc);
}

TEST_F(WindowHookTest, AHookAttachedWhileAMessageIsOfferedWaitsForTheNextOne)
{
    Recording hook("h1");
    Recording late("late");
    hook.attach(hwnd);
    hook.on_user = [&] { late.attach(hwnd); };
    SendMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string> { call("h1", WM_USER), call("window", WM_USER) }));
    hook.on_user = nullptr;
    calls.clear();
    SendMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string> { call("late", WM_USER), call("h1", WM_USER), call("window", WM_USER) }));
}

TEST_F(WindowHookTest, WMDestroyReachesEveryHookThenDetachesThemAll)
{
    Recording older("h1");
    Recording newer("h2");
    older.attach(hwnd);
    newer.attach(hwnd);
    DestroyWindow(hwnd);
    EXPECT_EQ(calls, (std::vector<std::string> { call("h2", WM_DESTROY), call("h1", WM_DESTROY),
                                                 call("window", WM_DESTROY), call("window", WM_NCDESTROY) }));
    EXPECT_EQ(older.hwnd(), nullptr);
    EXPECT_EQ(newer.hwnd(), nullptr);
}

// A hook that destroys its window while it handles another message: the nested WM_DESTROY detaches
// every hook, so the older hooks see WM_DESTROY once and the message they were still to be offered
// not at all.
TEST_F(WindowHookTest, AWindowDestroyedByAHookEndsTheWalk)
{
    Recording older("h1");
    Recording middle("h2");
    Recording newer("h3");
    older.attach(hwnd);
    middle.attach(hwnd);
    newer.attach(hwnd);
    middle.on_user = [&] { DestroyWindow(hwnd); };
    SendMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string> { call("h3", WM_USER), call("h2", WM_USER), call("h3", WM_DESTROY),
                                                 call("h2", WM_DESTROY), call("h1", WM_DESTROY),
                                                 call("window", WM_DESTROY), call("window", WM_NCDESTROY),
                                                 call("window", WM_USER) }));
    for (const WindowHook* hook : { &older, &middle, &newer })
        EXPECT_EQ(hook->hwnd(), nullptr);
}

}
