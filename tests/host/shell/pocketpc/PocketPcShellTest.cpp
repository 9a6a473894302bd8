// The Pocket PC's shell: its menu bar built from the program's descriptions, the Done button,
// full screen, the input panel, the tap-and-hold gesture and Back navigation.
#include "../common/FormWindow.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <aygshell.h>
#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using shell_test::FormWindow;
namespace driver = cehost::testing;

// Gives the new bar, or nullptr when no bar can be made from the description with this id. The bar
// belongs to the given form.
HWND menu_bar(HWND form, UINT id)
{
    SHMENUBARINFO info {};
    info.cbSize = sizeof(info);
    info.hwndParent = form;
    info.nToolBarId = id;
    return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

TEST(PocketPcFacts, PlatformVersionAndWorkArea)
{
    WCHAR type[200];
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 200, type, 0));
    EXPECT_EQ(std::wstring(type), L"PocketPC");
    // "PocketPC" needs nine characters with its terminator, so five cannot hold it.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 5, type, 0)) << "too small a buffer fails";
    OSVERSIONINFOW version {};
    // 276 bytes is the structure's size with two-byte characters: five DWORDs make 20, and the
    // 128-character string adds 256.
    version.dwOSVersionInfoSize = 276;
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 4u);
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_EQ(area.top, 26);
}

TEST(PocketPcMenuBar, PlaceholderDescriptionsGiveTheirButtons)
{
    FormWindow form;
    HWND empty = menu_bar(form.hwnd, 119);
    ASSERT_NE(empty, nullptr);
    auto buttons = driver::menu_bar_buttons(form.hwnd);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].command, 40011);
    EXPECT_EQ(buttons[0].text, L"Empty");
    // The first bar goes before the second is made, so the form has one bar when its buttons are
    // read again.
    DestroyWindow(empty);
    HWND two = menu_bar(form.hwnd, 1117);
    buttons = driver::menu_bar_buttons(form.hwnd);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].command, 40000);
    EXPECT_EQ(buttons[1].command, 40001);
    EXPECT_TRUE(buttons[1].style & TBSTYLE_DROPDOWN);
    EXPECT_EQ(menu_bar(form.hwnd, 4242), nullptr) << "an unknown description makes no bar";
    DestroyWindow(two);
}

// A form whose menu bar is rebuilt (every button deleted) while it handles the opening of a
// drop-down, as a program that refreshes its bar after every message does.
HWND rebuilt_bar {};
// The procedure that rebuild_on_popup replaced; calling on to it keeps the form recording its
// messages.
WNDPROC form_proc {};
bool destroy_whole_bar { false };

// Deleting index 0 moves the remaining buttons down, so the loop empties the bar and stops when
// the delete reports failure. Either way the message still goes on to the saved procedure, which
// is why the test can count WM_INITMENUPOPUP.
LRESULT CALLBACK rebuild_on_popup(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITMENUPOPUP && destroy_whole_bar)
        DestroyWindow(rebuilt_bar);
    else if (message == WM_INITMENUPOPUP)
        while (SendMessageW(rebuilt_bar, TB_DELETEBUTTON, 0, 0)) {
        }
    return CallWindowProcW(form_proc, hwnd, message, wparam, lparam);
}

TEST(PocketPcMenuBar, ABarRebuiltWhileAButtonIsPressedOrOpensIsLeftAlone)
{
    FormWindow form;
    rebuilt_bar = menu_bar(form.hwnd, 1117);
    form_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form.hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(rebuild_on_popup)));
    // Button 1 of description 1117 is the drop-down. The form deletes it while handling
    // WM_INITMENUPOPUP, so the shell must notice on return that there is no button left to open a
    // menu for.
    driver::press_menu_button(1);
    form.pump();
    EXPECT_EQ(form.of(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_TRUE(driver::popups().empty()) << "the button that opened is gone";
    EXPECT_TRUE(form.commands().empty());
    // Pressed on the right-hand button, released after the bar lost it.
    TBBUTTON one { I_IMAGENONE, 100, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, INT_PTR(L"One") };
    TBBUTTON two { I_IMAGENONE, 101, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, INT_PTR(L"Two") };
    SendMessageW(rebuilt_bar, TB_INSERTBUTTONW, 0, LPARAM(&one));
    SendMessageW(rebuilt_bar, TB_INSERTBUTTONW, 1, LPARAM(&two));
    form.pump();
    RECT r;
    GetWindowRect(rebuilt_bar, &r);
    int x = 0;
    // Finds the right-hand button by tapping along the bar one pixel at a time, five pixels below
    // its top, until the latest command is 101. An x of 0 means not found yet and also keeps the
    // loop going.
    for (int probe = r.left; probe < r.right && !x; ++probe) {
        driver::tap(probe, r.top + 5);
        form.pump();
        if (!form.commands().empty() && form.commands().back() == 101)
            x = probe;
    }
    ASSERT_NE(x, 0);
    // The search left commands 100 and 101 in the record, and the check below needs it empty.
    FormWindow::seen().clear();
    driver::pointer_down(x, r.top + 5);
    form.pump();
    // Index 1 is the button under the pointer. With it gone between press and release, the release
    // must not send 101.
    SendMessageW(rebuilt_bar, TB_DELETEBUTTON, 1, 0);
    driver::pointer_up(x, r.top + 5);
    form.pump();
    EXPECT_TRUE(form.commands().empty());
    // The whole bar destroyed while its drop-down opens.
    destroy_whole_bar = true;
    // Button 100 is the one left, so this empties the bar and the new drop-down becomes index 0,
    // the one pressed below.
    SendMessageW(rebuilt_bar, TB_DELETEBUTTON, 0, 0);
    // The test makes this menu and hands it to the button through dwData, then destroys it itself
    // once the bar is gone.
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 7, L"Seven");
    TBBUTTON drop { I_IMAGENONE, 102, TBSTATE_ENABLED, TBSTYLE_DROPDOWN, {}, DWORD_PTR(menu), INT_PTR(L"Drop") };
    SendMessageW(rebuilt_bar, TB_INSERTBUTTONW, 0, LPARAM(&drop));
    driver::press_menu_button(0);
    form.pump();
    EXPECT_FALSE(IsWindow(rebuilt_bar));
    EXPECT_TRUE(driver::popups().empty()) << "a menu of a bar that is gone does not open";
    // The flag outlives the test, so it is cleared for any later use of rebuild_on_popup.
    destroy_whole_bar = false;
    DestroyMenu(menu);
    SetWindowLongPtrW(form.hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(form_proc));
}

TEST(PocketPcMenuBar, ButtonsSendCommandsAndDropDownsAskForTheirMenuFirst)
{
    FormWindow form;
    HWND bar = menu_bar(form.hwnd, 1117);
    driver::press_menu_button(0);
    form.pump();
    EXPECT_EQ(form.commands(), (std::vector<WORD> { 40000 }));
    // The choice is set up before the press, ready for the menu when it opens. The command 40002
    // seen below comes from this item, not from the drop-down button, whose own command is 40001.
    driver::choose_popup_item(L"New");
    driver::press_menu_button(1);
    form.pump();
    auto init = form.of(WM_INITMENUPOPUP);
    ASSERT_EQ(init.size(), 1u);
    // The low word carries the command of the button that opened the menu, which lets a form tell
    // its drop-downs apart.
    EXPECT_EQ(LOWORD(init[0].lparam), 40001);
    EXPECT_EQ(HMENU(init[0].wparam), driver::menu_bar_buttons(form.hwnd)[1].menu);
    EXPECT_EQ(form.commands(), (std::vector<WORD> { 40000, 40002 }));
    // The program rebuilds the bar: count, delete, insert; a disabled button sends nothing.
    int count = int(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    // The count is taken before the loop because it shrinks with each delete; index 0 is deleted
    // each time as the rest move down.
    for (int i = 0; i < count; ++i)
        SendMessageW(bar, TB_DELETEBUTTON, 0, 0);
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 0);
    // A state of 0 leaves out TBSTATE_ENABLED, so this button is disabled.
    TBBUTTON off { I_IMAGENONE, 100, 0, TBSTYLE_AUTOSIZE, {}, 0, INT_PTR(L"Off") };
    TBBUTTON sep { I_IMAGENONE, 0, 0, TBSTYLE_SEP, {}, 0, 0 };
    TBBUTTON on { I_IMAGENONE, 101, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, INT_PTR(L"On") };
    SendMessageW(bar, TB_INSERTBUTTONW, 0, LPARAM(&off));
    SendMessageW(bar, TB_INSERTBUTTONW, 1, LPARAM(&sep));
    SendMessageW(bar, TB_INSERTBUTTONW, 2, LPARAM(&on));
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 3) << "separators count";
    driver::press_menu_button(0);
    // The separator takes index 1, so the enabled button is at 2. Of the two presses, this one
    // alone adds a command, 101.
    driver::press_menu_button(2);
    form.pump();
    EXPECT_EQ(form.commands(), (std::vector<WORD> { 40000, 40002, 101 }));
    TBBUTTONINFOW missing {};
    missing.cbSize = sizeof(missing);
    missing.dwMask = TBIF_TEXT;
    missing.pszText = const_cast<LPWSTR>(L"x");
    // The button is looked up by command, and 40000 was deleted with the first set, so the change
    // must be refused.
    EXPECT_FALSE(SendMessageW(bar, TB_SETBUTTONINFOW, 40000, LPARAM(&missing)));
    EXPECT_EQ(CommandBar_AddBitmap(bar, nullptr, 125, 4, 16, 16), -1) << "no such bitmap";
}

// A form that fills its drop-down when it opens, as the program's menus do.
WNDPROC filling_form_proc {};

// wparam carries the menu about to open. It is emptied first, so opening it again does not add the
// items twice, and it is filled before the message goes on to the form's own procedure.
LRESULT CALLBACK fill_on_popup(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITMENUPOPUP) {
        auto menu = reinterpret_cast<HMENU>(wparam);
        while (DeleteMenu(menu, 0, MF_BYPOSITION)) {
        }
        HMENU skins = CreatePopupMenu();
        AppendMenuW(skins, MF_STRING | MF_CHECKED, 31, L"Default");
        AppendMenuW(menu, MF_STRING | MF_CHECKED, 21, L"&Repeat\tR");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 22, L"Stop");
        // The popup item takes ownership of the submenu: deleting the item on the next opening, or
        // destroying the parent menu, destroys it too.
        AppendMenuW(menu, MF_POPUP, UINT_PTR(skins), L"Skin");
    }
    return CallWindowProcW(filling_form_proc, hwnd, message, wparam, lparam);
}

TEST(PocketPcMenuBar, TestsReadADropDownAsItOpened)
{
    FormWindow form;
    HWND bar = menu_bar(form.hwnd, 1117);
    ASSERT_NE(bar, nullptr);
    filling_form_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form.hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(fill_on_popup)));
    // Set up before the press, like a choice, so that the menu closes without sending a command.
    driver::dismiss_popup();
    driver::press_menu_button(1);
    form.pump();
    ASSERT_EQ(driver::popups().size(), 1u);
    using Item = driver::MenuItemShown;
    // The members are text, shortcut, command, separator, greyed, checked and submenu.
    // "&Repeat\tR" is split at the tab and loses its ampersand, giving "Repeat" and "R", and an
    // item with a submenu reports command 0.
    std::vector<Item> expected {
        Item { L"Repeat", L"R", 21, false, false, true, {} },
        Item { L"", L"", 0, true, false, false, {} },
        Item { L"Stop", L"", 22, false, true, false, {} },
        Item { L"Skin", L"", 0, false, false, false, { Item { L"Default", L"", 31, false, false, true, {} } } },
    };
    EXPECT_EQ(driver::popups()[0].menu, expected);
    // The menu keeps its items after closing, so reading it through the button gives the same list
    // as the record made at opening.
    EXPECT_EQ(driver::menu_items(driver::menu_bar_buttons(form.hwnd)[1].menu), expected);
    SetWindowLongPtrW(form.hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(filling_form_proc));
    DestroyWindow(bar);
}

// Forms that record the commands their bars send them, each its own.
std::vector<std::pair<HWND, WORD>> form_commands;

// The window is stored with the command because both forms share one list, and the two bars send
// the same command, 40011.
LRESULT CALLBACK commanded_form(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND)
        form_commands.emplace_back(hwnd, LOWORD(wparam));
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// An owner makes the new window an owned popup, which stays in front of its owner. Registering the
// class a second time fails without effect, since the name already exists.
HWND commanded_window(HWND owner)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = commanded_form;
    wc.lpszClassName = L"CommandedForm";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"CommandedForm", L"Form", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                           owner, nullptr, nullptr, nullptr);
}

// Input waits in the queue until messages are handled, so the forms have received nothing to check
// before the second call.
void tap_and_pump(int x, int y)
{
    driver::tap(x, y);
    driver::run_until_idle();
}

TEST(PocketPcMenuBar, ABarFollowsItsFormHiddenOrDisabled)
{
    HWND parent = commanded_window(nullptr);
    HWND parent_bar = menu_bar(parent, 119);
    HWND child = commanded_window(parent);
    HWND child_bar = menu_bar(child, 119);
    ASSERT_NE(parent_bar, nullptr);
    ASSERT_NE(child_bar, nullptr);
    RECT r;
    GetWindowRect(parent_bar, &r);
    // Both bars lie in the same place, so this one point reaches whichever is in front: the
    // child's first, then the parent's once the child is hidden.
    int x = r.left + 10, y = r.top + 5;
    form_commands.clear();
    tap_and_pump(x, y);
    EXPECT_EQ(form_commands, (std::vector<std::pair<HWND, WORD>> { { child, 40011 } }));
    // The child form hides: its bar goes with it and no longer covers the parent's.
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child_bar));
    EXPECT_TRUE(IsWindowVisible(parent_bar));
    form_commands.clear();
    tap_and_pump(x, y);
    EXPECT_EQ(form_commands, (std::vector<std::pair<HWND, WORD>> { { parent, 40011 } }));
    // A disabled form's bar sends nothing, by tap, by soft key or by button.
    EnableWindow(parent, FALSE);
    form_commands.clear();
    tap_and_pump(x, y);
    driver::press_menu_button(0);
    driver::run_until_idle();
    EXPECT_TRUE(form_commands.empty());
    EnableWindow(parent, TRUE);
    // The list was still empty after the disabled taps, so the single entry expected below comes
    // from this tap.
    tap_and_pump(x, y);
    EXPECT_EQ(form_commands, (std::vector<std::pair<HWND, WORD>> { { parent, 40011 } }));
    ShowWindow(child, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child_bar));
    DestroyWindow(child);
    DestroyWindow(parent);
}

TEST(PocketPcDone, TheDoneButtonSendsOkToTheWindowInFront)
{
    FormWindow form;
    // With no Done button shown yet, the press must send nothing; otherwise the single IDOK
    // expected later would be one of two.
    driver::press_done();
    form.pump();
    EXPECT_TRUE(form.commands().empty());
    SHDoneButton(form.hwnd, SHDB_SHOW);
    EXPECT_TRUE(driver::done_button_shown(form.hwnd));
    driver::press_done();
    form.pump();
    EXPECT_EQ(form.commands(), (std::vector<WORD> { IDOK }));
    SHDoneButton(form.hwnd, SHDB_HIDE);
    driver::press_done();
    form.pump();
    EXPECT_EQ(form.commands().size(), 1u);
}

TEST(PocketPcFullScreen, HidingTheTaskbarUncoversTheWindow)
{
    FormWindow form;
    HDC dc = GetDC(form.hwnd);
    // The window is painted green under the taskbar too. Uncovering it must show these pixels,
    // because nothing paints the window again before the second reading.
    RECT all { 0, 0, 240, 320 };
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(form.hwnd, dc);
    EXPECT_NE(driver::screen_pixel(120, 5), 0x00FF00u) << "the taskbar covers the top";
    SHFullScreen(form.hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
    EXPECT_EQ(driver::full_screen_flags(form.hwnd), DWORD(SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON));
    // Green is the middle byte, so the value is the same whether red or blue is stored first.
    EXPECT_EQ(driver::screen_pixel(120, 5), 0x00FF00u);
    SHFullScreen(form.hwnd, SHFS_SHOWTASKBAR);
    // Showing the taskbar clears its own hide flag and leaves the input panel button's, which was
    // set in the earlier call.
    EXPECT_EQ(driver::full_screen_flags(form.hwnd), DWORD(SHFS_HIDESIPBUTTON));
}

TEST(PocketPcInputPanel, RaisingItChangesTheVisibleDesktopAndTellsWindowsLater)
{
    FormWindow form;
    SIPINFO sip {};
    sip.cbSize = sizeof(sip);
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    EXPECT_FALSE(sip.fdwFlags & SIPF_ON);
    EXPECT_EQ(sip.rcVisibleDesktop.top, 26);
    // With the panel down, 26 rows are taken at the top and 26 at the bottom of the 320-row
    // screen, leaving rows 26 to 294.
    EXPECT_EQ(sip.rcVisibleDesktop.bottom, 320 - 26);
    EXPECT_TRUE(SHSipPreference(form.hwnd, SIP_UP));
    EXPECT_TRUE(form.of(WM_WININICHANGE).empty()) << "the shell's notice comes at the next retrieval";
    form.pump();
    ASSERT_EQ(form.of(WM_WININICHANGE).size(), 1u);
    EXPECT_EQ(form.of(WM_WININICHANGE)[0].wparam, WPARAM(SPI_SETSIPINFO));
    sip = SIPINFO {};
    sip.cbSize = sizeof(sip);
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    EXPECT_TRUE(sip.fdwFlags & SIPF_ON);
    EXPECT_EQ(sip.rcVisibleDesktop.top, 26);
    EXPECT_EQ(sip.rcVisibleDesktop.bottom, sip.rcSipRect.top);
    EXPECT_LT(sip.rcVisibleDesktop.bottom, 320 - 26);
    // The panel is already up, so this request changes nothing, yet it is still recorded: the list
    // of preferences ends with two entries.
    SHSipPreference(form.hwnd, SIP_UP);
    form.pump();
    EXPECT_EQ(form.of(WM_WININICHANGE).size(), 1u) << "no change, no notice";
    driver::make_sip_info_fail(true);
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    // The forced failure lasts until it is switched off, so it is undone for later callers.
    driver::make_sip_info_fail(false);
    EXPECT_EQ(driver::sip_preferences().size(), 2u);
}

TEST(PocketPcGesture, AHoldIsRecognisedAndTakesItsReleaseATapIsNot)
{
    // Time moves when the test says so, which makes the length of each hold exact.
    driver::use_manual_clock(1000);
    FormWindow form;
    struct Case {
        unsigned held_ms;
        DWORD expected;
        size_t releases_left;
    };
    for (Case c : { Case { 700, GN_CONTEXTMENU, 0 }, Case { 100, 0, 1 } }) {
        FormWindow::seen().clear();
        driver::hold(100, 100, c.held_ms);
        MSG msg;
        // Takes the press alone and leaves the release queued, so that SHRecognizeGesture can find
        // it. A recognised hold of 700 ms removes the release, while after a 100 ms tap it stays
        // for the form.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
        SHRGINFO info { sizeof(SHRGINFO), form.hwnd, { GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam) },
                        SHRG_RETURNCMD };
        EXPECT_EQ(SHRecognizeGesture(&info), c.expected) << c.held_ms;
        form.pump();
        EXPECT_EQ(form.of(WM_LBUTTONUP).size(), c.releases_left);
        // The form's class has CS_DBLCLKS, so a second press at the same point too soon would
        // arrive as a double-click, and the filter for WM_LBUTTONDOWN would miss it. Two seconds
        // keep the presses apart.
        driver::advance_clock(2000);
    }
}

TEST(PocketPcBack, NavigatingBackDeactivatesTheProgram)
{
    FormWindow form;
    ASSERT_EQ(GetForegroundWindow(), form.hwnd);
    SHNavigateBack();
    EXPECT_EQ(driver::navigate_back_count(), 1);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    // No pump comes before this, so the deactivation must reach the form during SHNavigateBack
    // itself.
    auto activations = form.of(WM_ACTIVATE);
    ASSERT_FALSE(activations.empty());
    EXPECT_EQ(LOWORD(activations.back().wparam), WA_INACTIVE);
}

TEST(PocketPcKeys, WithoutSoftKeysF1IsAnOrdinaryKey)
{
    FormWindow form;
    // The bar is there so that F1 has a first button it could wrongly press; that would show up as
    // command 40000.
    menu_bar(form.hwnd, 1117);
    driver::press_key(VK_F1);
    form.pump();
    EXPECT_EQ(form.of(WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(form.commands().empty());
}

}
