// The host's own modal loops: popup menus and message boxes, answered by the test.
#include "Recorder.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace user_test;
namespace driver = cehost::testing;

// Builds five items at positions 0 to 4 with a submenu at the last. The submenu belongs to the
// menu once appended, so destroying the menu frees both.
HMENU sample_menu()
{
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 4, L"Deep");
    HMENU menu = CreatePopupMenu();
    // The ampersand and the part after the tab are not in the item's shown text: the tests below
    // read "Open" as the text and "Ctrl+O" as the shortcut.
    AppendMenuW(menu, MF_STRING, 1, L"&Open\tCtrl+O");
    AppendMenuW(menu, MF_GRAYED, 2, L"Gone");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 3, L"Keep");
    AppendMenuW(menu, MF_POPUP, UINT_PTR(sub), L"More");
    return menu;
}

// The answer is a function because it has to run anew for each opening, just before the menu's
// loop starts.
struct PopupCase {
    std::function<void()> answer;
    UINT_PTR expected;
};

TEST(PopupMenu, ReturnsTheChosenCommandOrZero)
{
    HWND hwnd = make_window();
    pump();
    // Items are chosen by id or by shown text, and id 4 sits in the submenu. A grayed item, a
    // dismissal and no answer at all each give 0.
    const std::vector<PopupCase> cases {
        { [] { driver::choose_popup_item(1); }, 1 },
        { [] { driver::choose_popup_item(L"Keep"); }, 3 },
        { [] { driver::choose_popup_item(L"Open"); }, 1 },
        { [] { driver::choose_popup_item(4); }, 4 },
        { [] { driver::choose_popup_item(2); }, 0 },
        { [] { driver::dismiss_popup(); }, 0 },
        { [] {}, 0 },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        HMENU menu = sample_menu();
        // The answer must be in place beforehand, since TrackPopupMenuEx does not return until its
        // loop has ended.
        cases[i].answer();
        seen().clear();
        UINT_PTR got = UINT_PTR(TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 300, hwnd, nullptr));
        EXPECT_EQ(got, cases[i].expected) << "case " << i;
        pump();
        EXPECT_TRUE(seen_of(WM_COMMAND).empty()) << "a returned command is not also sent";
        DestroyMenu(menu);
    }
    auto shown = driver::popups();
    // Each opening leaves a record, even one that chose nothing.
    ASSERT_EQ(shown.size(), cases.size());
    EXPECT_EQ(shown[0].items, (std::vector<std::wstring> { L"Open", L"Gone", L"", L"Keep", L"More" }));
}

using Item = driver::MenuItemShown;

// Fills in what a plain command has in common: it is no separator, which is the fourth value, and
// it has no submenu.
Item command(const wchar_t* text, UINT_PTR id, const wchar_t* shortcut = L"", bool grayed = false, bool checked = false)
{
    return Item { text, shortcut, id, false, grayed, checked, {} };
}

TEST(PopupMenu, TestsReadItsItemsAsShownAndAsTheyAreNow)
{
    HWND hwnd = make_window();
    pump();
    HMENU menu = sample_menu();
    // The item that opens the submenu is expected with id 0, although AppendMenuW was given the
    // submenu's handle in that argument.
    std::vector<Item> expected {
        command(L"Open", 1, L"Ctrl+O"),
        command(L"Gone", 2, L"", true),
        Item { L"", L"", 0, true, false, false, {} },
        command(L"Keep", 3, L"", false, true),
        Item { L"More", L"", 0, false, false, false, { command(L"Deep", 4) } },
    };
    EXPECT_EQ(driver::menu_items(menu), expected);
    driver::dismiss_popup();
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, hwnd, nullptr);
    ASSERT_FALSE(driver::popups().empty());
    EXPECT_EQ(driver::popups().back().menu, expected);
    // Changed after it was shown: the record keeps what was shown, the menu tells what is now.
    CheckMenuItem(menu, 3, MF_BYCOMMAND | MF_UNCHECKED);
    // MF_BYCOMMAND picks an item by id, while the expected list is indexed by position: id 2 is at
    // position 1 and id 3 at position 3.
    EnableMenuItem(menu, 2, MF_BYCOMMAND | MF_ENABLED);
    expected[1].grayed = false;
    expected[3].checked = false;
    EXPECT_EQ(driver::menu_items(menu), expected);
    EXPECT_TRUE(driver::popups().back().menu[3].checked);
    // A submenu that holds itself is listed once, not followed for ever.
    HMENU loop = CreatePopupMenu();
    AppendMenuW(loop, MF_STRING, 9, L"Nine");
    AppendMenuW(loop, MF_POPUP, UINT_PTR(loop), L"Again");
    auto items = driver::menu_items(loop);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[1].submenu.empty());
    DestroyMenu(menu);
    EXPECT_TRUE(driver::menu_items(menu).empty());
}

TEST(PopupMenu, WithoutReturnCommandTheChoiceArrivesAsACommand)
{
    HWND hwnd = make_window();
    pump();
    HMENU menu = sample_menu();
    driver::choose_popup_item(3);
    seen().clear();
    // Without TPM_RETURNCMD the result tells only success; the chosen id comes in the low word of
    // WM_COMMAND.
    EXPECT_TRUE(TrackPopupMenuEx(menu, 0, 10, 10, hwnd, nullptr));
    pump();
    ASSERT_EQ(seen_of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LOWORD(seen_of(WM_COMMAND)[0].wparam), 3);
    DestroyMenu(menu);
}

TEST(PopupMenu, TakesTheCaptureAndDispatchesWhileOpen)
{
    HWND hwnd = make_window();
    pump();
    SetCapture(hwnd);
    // Nothing pumps between this post and the check, so only the menu's own loop can have
    // dispatched it. The expected order also puts the loss of capture before that dispatch.
    PostMessageW(hwnd, WM_USER + 4, 0, 0);
    HMENU menu = sample_menu();
    driver::choose_popup_item(1);
    seen().clear();
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, hwnd, nullptr);
    EXPECT_EQ(sequence({ WM_CAPTURECHANGED, WM_USER + 4 }), (std::vector<UINT> { WM_CAPTURECHANGED, WM_USER + 4 }));
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyMenu(menu);
}

TEST(PopupMenu, ATapOnAnItemChoosesItAndATapOutsideDismisses)
{
    HWND hwnd = make_window();
    pump();
    // Left to itself the menu would close at once, as the case without an answer shows; kept open,
    // it stays until the idle step taps.
    driver::keep_modal_windows_open(true);
    HMENU menu = sample_menu();
    HWND popup = nullptr;
    driver::run_when_idle({ [&] {
        popup = driver::find_window(L"#32768");
        RECT r;
        GetWindowRect(popup, &r);
        // Measured from the popup's own corner, 20 right and 5 down lands on the first item, whose
        // id is 1.
        driver::tap(r.left + 20, r.top + 5);
    } });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 100, hwnd, nullptr), 1);
    EXPECT_NE(popup, nullptr);
    // The menu opens at x 20, so a tap at x 5 falls to its left.
    driver::run_when_idle({ [] { driver::tap(5, 310); } });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 100, hwnd, nullptr), 0);
    EXPECT_FALSE(driver::idle_budget_exhausted());
    driver::stop_idle_steps();
    driver::keep_modal_windows_open(false);
    DestroyMenu(menu);
}

TEST(PopupMenu, KeysTakenByAnOpenMenuStillChangeTheKeyState)
{
    HWND hwnd = make_window();
    driver::key_down(VK_SHIFT);
    // The press is retrieved before the menu opens, so the release inside the menu is the only
    // change left to observe.
    pump();
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);
    driver::keep_modal_windows_open(true);
    HMENU menu = sample_menu();
    driver::run_when_idle({ [] {
        // Let go ahead of Escape, because Escape ends the menu's loop and the release has to be
        // taken by that loop.
        driver::key_up(VK_SHIFT);
        driver::press_key(VK_ESCAPE);
    } });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 100, hwnd, nullptr), 0);
    driver::stop_idle_steps();
    driver::keep_modal_windows_open(false);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift was let go while the menu was open";
    DestroyMenu(menu);
}

TEST(Menus, DeleteByPositionFailsOnAnEmptyMenuAndTakesSubmenus)
{
    HMENU menu = sample_menu();
    HMENU sub = GetSubMenu(menu, 4);
    ASSERT_NE(sub, nullptr);
    int deleted = 0;
    // The remaining items move up after each deletion, so position 0 is the next one until the
    // menu is empty and the call fails. The separator counts too, making five.
    while (DeleteMenu(menu, 0, MF_BYPOSITION))
        ++deleted;
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(GetMenuItemCount(sub), -1) << "the submenu went with its item";
    EXPECT_TRUE(DestroyMenu(menu));
    // The handle is stale after the first call, so the second one reports failure.
    EXPECT_FALSE(DestroyMenu(menu));
}

TEST(MessageBox, IsAnOwnedDialogThatDisablesItsOwnerAndDispatchesPostedMessages)
{
    HWND owner = make_window();
    HWND other = make_window(WS_POPUP | WS_VISIBLE, nullptr, { 0, 0, 10, 10 });
    pump();
    PostMessageW(other, WM_USER + 8, 0, 0);
    HWND box = nullptr;
    // Starts as true so that the check below fails if the idle step never runs.
    bool owner_enabled = true;
    WCHAR class_name[40] {};
    driver::keep_modal_windows_open(true);
    driver::run_when_idle({ [&] {
        box = driver::find_window(L"#32770");
        // Read while the box is open, since the owner is enabled again by the time MessageBoxW
        // returns.
        owner_enabled = IsWindowEnabled(owner);
        GetClassNameW(box, class_name, 40);
        SendMessageW(box, WM_COMMAND, IDCANCEL, 0);
    } });
    seen().clear();
    int answer = MessageBoxW(owner, L"Overwrite?", L"Meloran", MB_OKCANCEL);
    driver::stop_idle_steps();
    driver::keep_modal_windows_open(false);
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(std::wstring(class_name), L"#32770");
    EXPECT_EQ(seen_of(WM_USER + 8).size(), 1u);
    auto boxes = driver::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Meloran");
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].answer, IDCANCEL);
}

TEST(MessageBox, AQueuedAnswerComesAfterThePendingWork)
{
    HWND owner = make_window();
    pump();
    // Posted before the box opens and not pumped, so it can reach the owner only through the box's
    // loop, even though the answer is already queued.
    PostMessageW(owner, WM_USER + 5, 0, 0);
    driver::answer_message_box(IDNO);
    seen().clear();
    EXPECT_EQ(MessageBoxW(owner, L"Sure?", L"Q", MB_YESNO), IDNO);
    EXPECT_EQ(seen_of(WM_USER + 5).size(), 1u);
}

TEST(MessageBox, WhileShownItIsFoundByTitleAsADialogOfItsOwner)
{
    HWND owner = make_window();
    pump();
    HWND found = nullptr;
    HWND parent = nullptr;
    driver::keep_modal_windows_open(true);
    driver::run_when_idle({ [&] {
        found = FindWindowW(L"#32770", L"Player");
        // For an owned popup window GetParent gives the owner, not a parent in the child window
        // sense.
        parent = GetParent(found);
        driver::press_key(VK_RETURN);
    } });
    EXPECT_EQ(MessageBoxW(owner, L"Text", L"Player", MB_OK), IDOK);
    driver::stop_idle_steps();
    driver::keep_modal_windows_open(false);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(parent, owner);
}

TEST(IdleSteps, ALoopThatNeverEndsIsEndedWithQuit)
{
    make_window();
    // With no steps to run and nothing posted, the loop below would wait for ever; the driver ends
    // it with WM_QUIT, on which GetMessageW returns 0.
    driver::run_when_idle({}, 3);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    EXPECT_TRUE(driver::idle_budget_exhausted());
    driver::stop_idle_steps();
}

}

namespace {

// No answer is queued and the box is not kept open, so MessageBoxW returns IDOK straight away, yet
// the window still loses the capture and is told so once.
TEST(MessageBox, EvenAnsweredAtOnceItTakesTheCapture)
{
    HWND hwnd = user_test::make_window();
    user_test::pump();
    SetCapture(hwnd);
    user_test::seen().clear();
    EXPECT_EQ(MessageBoxW(hwnd, L"Picture failed", L"Meloran", MB_OK), IDOK);
    EXPECT_EQ(user_test::seen_of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Painting, HiddenWindowsGetNoPaintUntilShown)
{
    HWND hwnd = user_test::make_window(WS_POPUP);
    // The invalid area is kept while the window is hidden. The record is not cleared again before
    // the last check, so one WM_PAINT is the total for both pumps.
    InvalidateRect(hwnd, nullptr, FALSE);
    user_test::seen().clear();
    user_test::pump();
    EXPECT_TRUE(user_test::seen_of(WM_PAINT).empty());
    ShowWindow(hwnd, SW_SHOW);
    user_test::pump();
    EXPECT_EQ(user_test::seen_of(WM_PAINT).size(), 1u);
}

}

namespace {

TEST(MessageBox, AMessagePostedByAWorkerWhileTheBoxIsOpenIsDispatched)
{
    HWND hwnd = user_test::make_window();
    user_test::pump();
    std::thread worker;
    cehost::testing::keep_modal_windows_open(true);
    size_t seen_before_answer = 0;
    // Each step runs when the box's loop is idle. Joining in a step of its own makes sure the post
    // has been made, and the loop can dispatch it before the third step counts. The lambdas use
    // locals by reference, which is sound because they run inside MessageBoxW.
    cehost::testing::run_when_idle({
        [&] { worker = std::thread([hwnd] { PostMessageW(hwnd, WM_USER + 5, 0, 0); }); },
        [&] { worker.join(); },
        [&] {
            // Counted before the answer is given, so a dispatch made later, while the box closes,
            // could not pass for one made while it was open.
            seen_before_answer = user_test::seen_of(WM_USER + 5).size();
            cehost::testing::answer_message_box(IDOK);
        },
    });
    user_test::seen().clear();
    EXPECT_EQ(MessageBoxW(nullptr, L"Wait", L"Meloran", MB_OK), IDOK);
    cehost::testing::stop_idle_steps();
    cehost::testing::keep_modal_windows_open(false);
    EXPECT_EQ(seen_before_answer, 1u) << "the box's own loop dispatched it";
    EXPECT_FALSE(cehost::testing::idle_budget_exhausted());
}

}
