// A Pocket PC with soft keys and a large screen: the bars double, the soft keys press the
// menu bar's two buttons.
#include "../common/FormWindow.h"
#include "host/testing/ScreenDriver.h"

#include <aygshell.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <wingdi.h>

namespace {

using shell_test::FormWindow;
namespace driver = cehost::testing;

// GetVersionExW fails unless the structure's size field is filled in first, so it is set right
// after the zeroing.
TEST(PocketPc5Facts, VersionFiveAndTheLargeScreensBars)
{
    OSVERSIONINFOW version {};
    version.dwOSVersionInfoSize = sizeof(version);
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 5u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // Each bar takes 52 of the 640 rows, one at the top and one at the bottom, which leaves rows
    // 52 to 588 for programs.
    EXPECT_EQ(area.top, 52);
    EXPECT_EQ(area.bottom, 640 - 52);
}

TEST(PocketPc5SoftKeys, TheHardwareKeysPressTheBarsTwoButtons)
{
    FormWindow form;
    SHMENUBARINFO info {};
    info.cbSize = sizeof(info);
    info.hwndParent = form.hwnd;
    info.nToolBarId = 1117;
    ASSERT_TRUE(SHCreateMenuBar(&info));
    RECT bar;
    GetWindowRect(info.hwndMB, &bar);
    EXPECT_EQ(bar.bottom - bar.top, 52);
    // Key 0 sends 40000 directly, while key 1 opens a popup. The popup's choice is given before
    // that press, so it is ready when the menu appears and 40002 follows.
    driver::press_soft_key(0);
    driver::choose_popup_item(40002);
    driver::press_soft_key(1);
    form.pump();
    EXPECT_EQ(form.commands(), (std::vector<WORD> { 40000, 40002 }));
    EXPECT_TRUE(form.of(WM_KEYDOWN).empty());
    EXPECT_EQ(form.of(WM_INITMENUPOPUP).size(), 1u);
}

TEST(PocketPc5Screen, TurningTheScreenTellsEveryWindowAtTheNextRetrieval)
{
    FormWindow form;
    driver::set_screen(640, 480);
    // The new width can be read at once, but the window hears of it only when it pumps its
    // messages.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    form.pump();
    ASSERT_EQ(form.of(WM_WININICHANGE).size(), 1u);
    EXPECT_EQ(form.of(WM_WININICHANGE)[0].wparam, WPARAM(SETTINGCHANGE_RESET));
    int w = 0, h = 0;
    driver::screenshot(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

}

namespace {

TEST(PocketPc5InputPanel, TheRaisedPanelIsTwiceAsHighAtTwiceTheDensity)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 192);
    ReleaseDC(nullptr, screen);
    cehost::testing::set_sip(true);
    SIPINFO sip {};
    sip.cbSize = sizeof(sip);
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    EXPECT_EQ(sip.rcVisibleDesktop.top, 52);
    EXPECT_EQ(sip.rcSipRect.bottom - sip.rcSipRect.top, 160);
    // The panel stands on the bottom bar: its lower edge is at 588, so with 160 rows its top is at
    // 428.
    EXPECT_EQ(sip.rcSipRect.bottom, 640 - 52);
    cehost::testing::set_sip(false);
}

}
