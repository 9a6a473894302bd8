// The "edit" window class: text changes and their notifications, selection, read-only, typing.
#include "Recorder.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace user_test;
namespace driver = cehost::testing;

// Each test gets a fresh form with an edit in it. The form must be declared before the edit,
// because members are initialised in that order and the edit needs its parent. The edit starts
// hidden, so tests that type show it first.
struct EditFixture : testing::Test {
    HWND form = make_window();
    HWND edit = CreateWindowExW(0, L"edit", nullptr, WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 100,
                                30, form, nullptr, nullptr, nullptr);

    std::wstring text()
    {
        WCHAR buffer[100];
        int n = GetWindowTextW(edit, buffer, 100);
        return std::wstring(buffer, size_t(n));
    }

    // Counts the change notices from this edit since the record was last cleared. The notification
    // code is in the high word of wparam.
    size_t changes()
    {
        size_t n = 0;
        for (auto& s : seen_of(WM_COMMAND))
            if (HIWORD(s.wparam) == EN_CHANGE && s.lparam == LPARAM(edit))
                ++n;
        return n;
    }
};

TEST_F(EditFixture, EveryTextChangeIsAnnouncedToTheParent)
{
    ASSERT_NE(edit, nullptr);
    WCHAR name[10];
    GetClassNameW(edit, name, 10);
    EXPECT_EQ(std::wstring(name), L"edit");
    seen().clear();
    SetWindowTextW(edit, L"abc");
    EXPECT_EQ(changes(), 1u);
    EXPECT_EQ(GetWindowTextLengthW(edit), 3);
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 3, 3);
    driver::type(L"dE");
    // Typing gives "abcdE", Left moves the caret in front of the E, and Back removes the d. The
    // changes are one for the set text, two for typing and one for Back; moving the caret adds
    // none.
    driver::press_key(VK_LEFT);
    driver::press_key(VK_BACK);
    pump();
    EXPECT_EQ(text(), L"abcE");
    EXPECT_EQ(changes(), 4u);
}

struct SelectionCase {
    WPARAM anchor;
    LPARAM caret;
    DWORD from, to;
};

TEST_F(EditFixture, SelectionIsClampedAndOrdered)
{
    SetWindowTextW(edit, L"hello");
    // The cases are a plain range, a reversed one that comes back in order, an end beyond the text
    // that is cut to 5, and -1, which stands for the end.
    for (auto c : { SelectionCase { 1, 3, 1, 3 }, SelectionCase { 4, 2, 2, 4 }, SelectionCase { 0, 99, 0, 5 },
                    SelectionCase { 0, -1, 0, 5 } }) {
        SendMessageW(edit, EM_SETSEL, c.anchor, c.caret);
        // No case expects 9, so a message that fills in nothing is noticed.
        DWORD from = 9, to = 9;
        SendMessageW(edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
    // The range from 1 to 4 covers "ell", which turns "hello" into "hippo".
    SendMessageW(edit, EM_SETSEL, 1, 4);
    SendMessageW(edit, EM_REPLACESEL, 0, LPARAM(L"ipp"));
    EXPECT_EQ(text(), L"hippo");
}

TEST_F(EditFixture, ReadOnlyRefusesTyping)
{
    SetWindowTextW(edit, L"fixed");
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    SendMessageW(edit, EM_SETINPUTMODE, 0, 2);
    seen().clear();
    driver::type(L"x");
    driver::press_key(VK_DELETE);
    pump();
    EXPECT_EQ(text(), L"fixed");
    EXPECT_EQ(changes(), 0u);
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    driver::type(L"!");
    pump();
    // The caret is still at the start, so the character lands in front of the text.
    EXPECT_EQ(text(), L"!fixed");
}

TEST_F(EditFixture, AParentThatDestroysTheEditWhileItTakesTheFocusIsSafe)
{
    // The edit is shown without being activated, so that the tap below is what gives it the focus.
    SetWindowPos(edit, nullptr, 10, 60, 100, 30, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    HWND doomed = edit;
    set_answer([doomed](HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT&) {
        // The destruction happens inside the notice, while the edit is still taking the focus.
        // IsWindow keeps a repeated notice from destroying it twice.
        if (message == WM_COMMAND && HIWORD(wparam) == EN_SETFOCUS && HWND(lparam) == doomed && IsWindow(doomed))
            DestroyWindow(doomed);
        // Returning false lets the message go on to its usual handling.
        return false;
    });
    RECT r;
    GetWindowRect(edit, &r);
    driver::tap(r.left + 5, r.top + 5);
    pump();
    set_answer(nullptr);
    EXPECT_FALSE(IsWindow(doomed));
    EXPECT_NE(GetFocus(), doomed);
}

}
