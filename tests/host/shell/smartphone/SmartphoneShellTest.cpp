// The Smartphone's shell: the soft-key bar from the system's description, the soft keys as
// commands, and the Back key with and without the program's override.
#include "../common/FormWindow.h"
#include "host/testing/ScreenDriver.h"

#include <aygshell.h>
#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using shell_test::FormWindow;
namespace driver = cehost::testing;

// Builds the bar for a form from resource 18100 in tapres.dll and returns its window, or null when
// creation fails. The library is needed only while the bar is made, so it is released before
// returning.
HWND soft_key_bar(HWND form)
{
    SHMENUBARINFO info {};
    info.cbSize = sizeof(info);
    info.hwndParent = form;
    info.nToolBarId = 18100;
    info.hInstRes = LoadLibraryExW(L"tapres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    BOOL made = SHCreateMenuBar(&info);
    // A failed load leaves a null handle. The bar is still attempted, but there is then nothing to
    // release.
    if (info.hInstRes)
        FreeLibrary(info.hInstRes);
    return made ? info.hwndMB : nullptr;
}

// Rewrites one button's text and state. The button is found by its command id, not by its
// position, and keeps that id because the same value is written back.
void set_key(HWND bar, int command, const wchar_t* text)
{
    TBBUTTONINFOW info {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_COMMAND | TBIF_STATE | TBIF_TEXT;
    info.idCommand = command;
    info.fsState = TBSTATE_ENABLED;
    // The structure's text pointer is not const because it also serves for reading text out.
    // Setting a button does not write through it.
    info.pszText = const_cast<LPWSTR>(text);
    SendMessageW(bar, TB_SETBUTTONINFOW, command, LPARAM(&info));
}

TEST(SmartphoneFacts, PlatformVersionAndWorkArea)
{
    WCHAR type[200];
    // The second argument is the buffer's length in characters, so it must match the array above.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 200, type, 0));
    EXPECT_EQ(std::wstring(type), L"SmartPhone");
    RECT area;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.top, 27);
    EXPECT_EQ(area.bottom, 320 - 27);
    SIPINFO sip {};
    sip.cbSize = sizeof(sip);
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0)) << "a Smartphone has no input panel";
}

TEST(SmartphoneSoftKeys, TheSystemBarHasTheTwoKeysAndTheyBecomeCommands)
{
    FormWindow form;
    HWND bar = soft_key_bar(form.hwnd);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
    // Button 18201 is the left key and 18200 the right one. The driver reports texts and counts
    // keys from the left, so key 0 must give 18201 although its id is the higher one.
    set_key(bar, 18201, L"Play");
    set_key(bar, 18200, L"Menu");
    EXPECT_EQ(driver::soft_keys(form.hwnd), (std::vector<std::wstring> { L"Play", L"Menu" }));
    driver::press_soft_key(0);
    driver::press_soft_key(1);
    form.pump();
    EXPECT_EQ(form.commands(), (std::vector<WORD> { 18201, 18200 }));
    EXPECT_TRUE(form.of(WM_KEYDOWN).empty()) << "soft keys never reach the window as keys";
    RECT r;
    GetWindowRect(bar, &r);
    // The bar fills the last 27 rows, from 293 to 320, just below the work area.
    EXPECT_EQ(r.top, 320 - 27);
    EXPECT_EQ(r.bottom, 320);
}

TEST(SmartphoneSoftKeys, ABlankedKeyDoesNothingAndAMenuKeyOpensItsMenu)
{
    FormWindow form;
    HWND bar = soft_key_bar(form.hwnd);
    TBBUTTONINFOW blank {};
    blank.cbSize = sizeof(blank);
    blank.dwMask = TBIF_COMMAND | TBIF_STATE | TBIF_TEXT;
    blank.idCommand = 18201;
    // The state lacks TBSTATE_ENABLED. The button still exists and still has command 18201, yet
    // pressing its key must produce no command.
    blank.fsState = TBSTATE_INDETERMINATE;
    blank.pszText = const_cast<LPWSTR>(L"");
    SendMessageW(bar, TB_SETBUTTONINFOW, 18201, LPARAM(&blank));
    driver::press_soft_key(0);
    form.pump();
    EXPECT_TRUE(form.commands().empty());
    // The right key as a menu: delete it and insert a drop-down in its place.
    SendMessageW(bar, TB_DELETEBUTTON, 1, 0);
    // The button only carries this handle, so the menu has to outlive the key press and is
    // destroyed by the test at the end.
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 7, L"Options");
    // The new button goes in at index 1, where the old one was deleted, with the same id 18200. It
    // thus stays the right key but opens a menu instead of sending a command.
    TBBUTTON button { I_IMAGENONE, 18200, TBSTATE_ENABLED, TBSTYLE_DROPDOWN, {}, DWORD_PTR(menu), INT_PTR(L"Menu") };
    SendMessageW(bar, TB_INSERTBUTTONW, 1, LPARAM(&button));
    driver::choose_popup_item(L"Options");
    driver::press_soft_key(1);
    form.pump();
    // The form receives the id of the chosen item, 7, and not the button's own id.
    EXPECT_EQ(form.commands(), (std::vector<WORD> { 7 }));
    ASSERT_EQ(form.of(WM_INITMENUPOPUP).size(), 1u);
    // The low word of the message's lparam holds the button's id, which lets a form with several
    // menu keys tell which one is opening.
    EXPECT_EQ(LOWORD(form.of(WM_INITMENUPOPUP)[0].lparam), 18200);
    DestroyMenu(menu);
}

TEST(SmartphoneBack, WithTheOverrideBackIsAHotKeyOnPressAndRelease)
{
    FormWindow form;
    HWND bar = soft_key_bar(form.hwnd);
    // The low word is the mask of flags to change and the high word their new values. Both hold
    // the same two flags, so both are switched on.
    SendMessageW(bar, SHCMBM_OVERRIDEKEY, VK_TBACK, MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
    driver::press_back();
    form.pump();
    auto hot = form.of(WM_HOTKEY);
    ASSERT_EQ(hot.size(), 2u);
    // The low word tells press from release, 0 against MOD_KEYUP, and the high word holds the key.
    EXPECT_EQ(hot[0].lparam, MAKELPARAM(0, VK_TBACK));
    EXPECT_EQ(hot[1].lparam, MAKELPARAM(MOD_KEYUP, VK_TBACK));
    EXPECT_TRUE(form.of(WM_KEYDOWN).empty());
    EXPECT_TRUE(form.of(WM_KEYUP).empty());
    EXPECT_EQ(driver::navigate_back_count(), 0);
}

TEST(SmartphoneBack, WithoutTheOverrideBackGoesBackOrDeletesInAnEdit)
{
    FormWindow form;
    soft_key_bar(form.hwnd);
    HWND edit = CreateWindowExW(0, L"edit", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 40, 100, 30, form.hwnd,
                                nullptr, nullptr, nullptr);
    SetWindowTextW(edit, L"abc");
    // The caret is put behind the last letter, so that Back has a character to delete: "abc"
    // becomes "ab".
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SetFocus(edit);
    driver::press_back();
    form.pump();
    WCHAR text[10];
    GetWindowTextW(edit, text, 10);
    EXPECT_EQ(std::wstring(text), L"ab");
    // Only the focus differs for the second press. The count of 1 below shows that the first Back
    // was used up by the edit and did not navigate.
    SetFocus(form.hwnd);
    driver::press_back();
    form.pump();
    EXPECT_EQ(driver::navigate_back_count(), 1);
    EXPECT_EQ(GetForegroundWindow(), nullptr) << "another program is in front";
}

TEST(SmartphoneBack, BackWhileAMenuIsOpenClosesTheMenuAndNeverReachesTheForm)
{
    FormWindow form;
    HWND bar = soft_key_bar(form.hwnd);
    SendMessageW(bar, SHCMBM_OVERRIDEKEY, VK_TBACK, MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
    SendMessageW(bar, TB_DELETEBUTTON, 1, 0);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 7, L"Options");
    TBBUTTON button { I_IMAGENONE, 18200, TBSTATE_ENABLED, TBSTYLE_DROPDOWN, {}, DWORD_PTR(menu), INT_PTR(L"Menu") };
    SendMessageW(bar, TB_INSERTBUTTONW, 1, LPARAM(&button));
    // This has to be set before the key is pressed. The menu then stays open until the idle step
    // presses Back, which is what should end it.
    driver::keep_modal_windows_open(true);
    driver::run_when_idle({ [] { driver::press_back(); } });
    driver::press_soft_key(1);
    form.pump();
    // The driver is put back to normal before the checks, because a failing ASSERT leaves the
    // function at once and would skip this.
    driver::stop_idle_steps();
    driver::keep_modal_windows_open(false);
    EXPECT_FALSE(driver::idle_budget_exhausted()) << "the menu stayed open";
    ASSERT_EQ(driver::popups().size(), 1u);
    // A result of 0 means that the menu closed without a choice, so item 7 is not sent as a
    // command either.
    EXPECT_EQ(driver::popups()[0].result, 0u);
    EXPECT_TRUE(form.commands().empty());
    // The loop accepts any number of hot keys, even none, as long as each of them is a release.
    for (auto& hot : form.of(WM_HOTKEY))
        EXPECT_NE(LOWORD(hot.lparam) & MOD_KEYUP, 0) << "the press closed the menu; only its release is left over";
    DestroyMenu(menu);
}

TEST(SmartphoneBack, SendingBackToTheFocusedEditDeletesOnPressOnly)
{
    FormWindow form;
    HWND edit = CreateWindowExW(0, L"edit", nullptr, WS_CHILD | WS_VISIBLE, 0, 40, 100, 30, form.hwnd, nullptr,
                                nullptr, nullptr);
    SetWindowTextW(edit, L"xyz");
    // The whole text is selected, so a single deletion takes the length from 3 to 0.
    SendMessageW(edit, EM_SETSEL, 0, 3);
    SetFocus(edit);
    // The release is sent first, while there is still text to lose. After the press the edit would
    // be empty and a wrong deletion would not show.
    SHSendBackToFocusWindow(WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_TBACK));
    EXPECT_EQ(GetWindowTextLengthW(edit), 3);
    SHSendBackToFocusWindow(WM_HOTKEY, 0, MAKELPARAM(0, VK_TBACK));
    EXPECT_EQ(GetWindowTextLengthW(edit), 0);
}

}

namespace {

TEST(SmartphoneScreen, TheTitleBarAndTheSoftKeyBarAreDrawnByTheShell)
{
    FormWindow form;
    SetWindowTextW(form.hwnd, L"Player");
    HWND bar = soft_key_bar(form.hwnd);
    set_key(bar, 18201, L"Play");
    set_key(bar, 18200, L"Menu");
    // The form is fitted between the bars: it starts at row 27 and its 266 rows end at 293, where
    // the soft-key bar begins.
    MoveWindow(form.hwnd, 0, 27, 240, 266, TRUE);
    form.pump();
    int w = 0, h = 0;
    auto screen = driver::screenshot(&w, &h);
    // Counts the pixels in an area that differ from a background colour. The picture is stored row
    // by row, and the right and bottom edges are not included.
    auto ink = [&](RECT area, uint32_t background) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += screen[size_t(y) * w + x] != background;
        return n;
    };
    // The backgrounds are sampled from the picture itself, here at the far right of the title bar
    // and below in the bottom row between the two keys, so no colour is fixed in the test.
    uint32_t bar_colour = screen[size_t(1) * w + 239];
    EXPECT_GT(ink(RECT { 0, 0, 120, 27 }, bar_colour), 20) << "the title";
    uint32_t key_colour = screen[size_t(319) * w + 120];
    EXPECT_GT(ink(RECT { 0, 293, 100, 320 }, key_colour), 20) << "the left key's text";
    EXPECT_GT(ink(RECT { 140, 293, 240, 320 }, key_colour), 20) << "the right key's text";
}

}
