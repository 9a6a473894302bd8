// The device facts and key numbers on the device this program plays (its settings come from the
// environment the build gives it).
#include "base/DynamicLibrary.h"
#include "gui/forms/LiveForms.h"
#include "gui/runtime/DeviceFacts.h"

#include "host/testing/ScreenDriver.h"

#include <aygshell.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

namespace driver = cehost::testing;

#if defined(RUNTIME_TEST_DEVICE_smartphone)
// What the device facts must answer in this build. The same macro picks the environment that
// TestDevice.cpp sets, so a new device needs a branch in both places.
constexpr bool smartphone = true;
constexpr bool soft_keys = true;
#elif defined(RUNTIME_TEST_DEVICE_pocketpc5)
constexpr bool smartphone = false;
constexpr bool soft_keys = true;
#else
constexpr bool smartphone = false;
// Taken when neither macro is defined, which TestDevice.cpp sets up as a Pocket PC with OS major
// 4. Soft keys are expected there on neither screen size, but on OS major 5 they are.
constexpr bool soft_keys = false;
#endif

TEST(DeviceFacts, TheDeviceKindAndItsSoftKeys)
{
    EXPECT_EQ(is_smartphone(), smartphone);
    // The detection and the plain question have to agree, or code asking one would lay itself out
    // for a different device than code asking the other.
    EXPECT_EQ(detect_smartphone(), smartphone);
    EXPECT_EQ(has_soft_keys(), soft_keys);
    EXPECT_NE(aygshell_library().handle(), nullptr);
}

// One call of get_work_area: the state put in place before it, and what the answer is worked out
// from.
struct AreaCase {
    Point screen;
    bool full_screen;
    bool sip_up;
    // Passed on as the last argument of get_work_area. A raised panel may shorten the area only
    // when this is set.
    bool consult_sip;
    // The bar height; the area is the screen less one bar at the top and one at the bottom, unless
    // a raised input panel shortens it.
    int bar;
    // Takes the expected size from the panel's own report instead of from the bar height alone.
    bool shortened_by_sip;
};

#if defined(RUNTIME_TEST_DEVICE_smartphone)
// 240x320 with bars of 27 leaves 320 - 2 * 27 = 266 rows. The 208x320 screen is expected to have
// no bars even outside full-screen mode, so its area is the whole screen.
const std::vector<AreaCase> area_cases = {
    { { 176, 220 }, false, false, false, 20, false },
    { { 240, 320 }, false, false, false, 27, false },
    { { 320, 240 }, false, false, false, 27, false },
    { { 400, 240 }, false, false, false, 27, false },
    { { 352, 416 }, false, false, false, 40, false },
    { { 480, 640 }, false, false, false, 54, false },
    { { 640, 480 }, false, false, false, 54, false },
    { { 800, 480 }, false, false, false, 54, false },
    { { 208, 320 }, false, false, false, 0, false },
    { { 240, 320 }, true, false, false, 0, false },
    // No input panel on a Smartphone.
    { { 240, 320 }, false, true, true, 27, false },
};
#else
// The bar doubles from 26 to 52 once the width reaches 480, which is why 479 and 480 stand side by
// side: 640 - 52 = 588 rows against 640 - 104 = 536. Height does not decide it. The last row shows
// full-screen mode winning over a raised panel, even one that is consulted.
const std::vector<AreaCase> area_cases = {
    { { 240, 320 }, false, false, false, 26, false },
    { { 479, 640 }, false, false, false, 26, false },
    { { 480, 640 }, false, false, false, 52, false },
    { { 640, 480 }, false, false, false, 52, false },
    { { 240, 320 }, true, false, false, 0, false },
    { { 240, 320 }, false, true, true, 26, true },
    { { 480, 640 }, false, true, true, 52, true },
    { { 240, 320 }, false, true, false, 26, false },
    { { 240, 320 }, false, false, true, 26, false },
    { { 240, 320 }, true, true, true, 0, false },
};
#endif

TEST(DeviceFacts, TheWorkAreaLeavesTheBarsAndTheRaisedInputPanel)
{
    for (const AreaCase& c : area_cases) {
        driver::set_screen(c.screen.x, c.screen.y);
        driver::set_sip(c.sip_up);
        // The mode and the panel state carry over from one row to the next, so all three settings
        // are made anew for each row before anything is measured.
        set_full_screen(c.full_screen);
        EXPECT_EQ(get_screen_size(), c.screen);
        // Neither value is a possible answer, so a call that leaves an output untouched fails,
        // also in the full-screen rows where the origin is 0, 0.
        Point origin { -1, -1 };
        Point size { -1, -1 };
        get_work_area(origin, size, c.consult_sip);
        Point expected { c.screen.x, c.screen.y - 2 * c.bar };
        if (c.shortened_by_sip) {
            SIPINFO info {};
            // SHSipInfo tells the structure's version by its size, so this has to be filled in
            // before the query.
            info.cbSize = sizeof info;
            ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
            // Guards the row itself: were the panel no higher than the lower bar, the shortened
            // area could not be told from the ordinary one.
            ASSERT_LT(info.rcVisibleDesktop.bottom, c.screen.y - c.bar) << "the panel covers part of the screen";
            // The visible desktop's bottom is a screen coordinate, so taking off the top bar turns
            // it into a height. The lower bar is not taken off as well, since the panel's edge
            // already lies above it. With the edge at 240 and a bar of 26, the area would be 214
            // high.
            expected = { static_cast<int>(info.rcVisibleDesktop.right), static_cast<int>(info.rcVisibleDesktop.bottom) - c.bar };
        }
        const auto name = testing::Message() << c.screen.x << "x" << c.screen.y << " full screen " << c.full_screen
                                              << " input panel " << c.sip_up << " consulted " << c.consult_sip;
        EXPECT_EQ(origin, (Point { 0, c.bar })) << name;
        EXPECT_EQ(size, expected) << name;
    }
}

TEST(DeviceFacts, AFailingInputPanelQueryCountsAsLowered)
{
    driver::set_sip(true);
    // The panel is raised first, so on a Pocket PC a query that still worked would shorten the
    // area and fail the comparison below.
    driver::make_sip_info_fail(true);
    Point origin;
    Point size;
    get_work_area(origin, size, true);
    // Follows the tables above for the screen the program starts with; 480x640 gives 52 and thus
    // 536 rows. Bars are expected, so full-screen mode has to be off when this test begins.
    const int bar = smartphone ? 27 : get_screen_size().x < 480 ? 26 : 52;
    EXPECT_EQ(size, (Point { get_screen_size().x, get_screen_size().y - 2 * bar }));
}

// A live form with a window that counts the full-screen notices it is sent.
class CountingForm : public LiveForm {
public:
    // The vector is kept by address in the window's user data, so it has to outlive the form.
    explicit CountingForm(std::vector<HWND>& told)
    {
        WNDCLASSW wc {};
        wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            // Other setting changes and messages go by uncounted. The user data is read only for
            // this notice, so the messages sent during window creation, before it is filled in, do
            // no harm.
            if (message == WM_WININICHANGE && wparam == SPI_SETSIPINFO)
                reinterpret_cast<std::vector<HWND>*>(GetWindowLongPtrW(hwnd, GWL_USERDATA))->push_back(hwnd);
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
        wc.lpszClassName = L"CountingForm";
        // A second form registers the same name again. That attempt fails, its result is not
        // looked at, and the window is made from the class registered first.
        RegisterClassW(&wc);
        window = CreateWindowExW(0, L"CountingForm", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Has to come before the form joins the live list, because a notice arriving earlier would
        // find a null vector pointer.
        SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&told));
        live_forms().push_back(this);
    }
    ~CountingForm() override
    {
        // Leaves the list before the window goes, so the list does not hold a form whose window is
        // already destroyed.
        std::erase(live_forms(), this);
        DestroyWindow(window);
    }

    Properties* form_properties() const override { return nullptr; }
    void reload() override { }
    HWND form_window() const override { return window; }

private:
    HWND window {};
};

TEST(DeviceFacts, AChangeOfFullScreenModeIsToldToEveryFormOnce)
{
    // Declared ahead of the forms so that it is destroyed after them.
    std::vector<HWND> told;
    CountingForm first(told);
    CountingForm second(told);
    EXPECT_FALSE(full_screen_flag());
    set_full_screen(false);
    EXPECT_TRUE(told.empty()) << "the mode did not change";
    set_full_screen(true);
    EXPECT_TRUE(full_screen_flag());
    // Forms are told in the order they joined the live list. The vector is read straight after the
    // call with no message loop run here, so the notices have to be delivered before
    // set_full_screen returns.
    EXPECT_EQ(told, (std::vector<HWND> { first.form_window(), second.form_window() }));
    set_full_screen(true);
    EXPECT_EQ(told.size(), 2u);
    set_full_screen(false);
    EXPECT_FALSE(full_screen_flag());
    // Two notices for switching on and two for switching off; the repeated request in between
    // added none.
    EXPECT_EQ(told.size(), 4u);
}

TEST(DeviceFacts, TheInputPanelIsAskedForOnAPocketPcOnly)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"PanelForm";
    RegisterClassW(&wc);
    HWND form = CreateWindowExW(0, L"PanelForm", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    set_sip_preference(form, true);
    set_sip_preference(form, false);
    // A Smartphone must pass on no request at all. A Pocket PC passes on both, for the same window
    // and in the order of the calls.
    const std::vector<std::pair<HWND, DWORD>> expected = smartphone
        ? std::vector<std::pair<HWND, DWORD>> {}
        : std::vector<std::pair<HWND, DWORD>> { { form, SIP_UP }, { form, SIP_DOWN } };
    EXPECT_EQ(driver::sip_preferences(), expected);
}

TEST(KeyCodes, EveryVirtualKeyTranslates)
{
    std::map<UINT, KeyCode> known = {
        { VK_SHIFT, KEY_SHIFT }, { VK_CONTROL, KEY_CONTROL }, { VK_MENU, KEY_ALT }, { VK_LEFT, KEY_LEFT },
        { VK_RIGHT, KEY_RIGHT }, { VK_UP, KEY_UP }, { VK_DOWN, KEY_DOWN }, { VK_ESCAPE, KEY_ESCAPE },
        { VK_RETURN, KEY_ENTER }, { VK_SPACE, KEY_SPACE }, { VK_BACK, KEY_BACKSPACE }, { VK_DELETE, KEY_DELETE },
        { VK_INSERT, KEY_INSERT }, { VK_HOME, KEY_HOME }, { VK_END, KEY_END }, { VK_NEXT, KEY_PAGE_DOWN },
        { VK_PRIOR, KEY_PAGE_UP }, { VK_TAB, KEY_TAB }, { VK_APPS, KEY_APPS }, { VK_F3, KEY_F3 }, { VK_F4, KEY_F4 },
    };
    // Letters run on from 20, so A is 20 and Z is 20 + 25 = 45.
    for (UINT letter = 0; letter < 26; ++letter)
        known[UINT('A') + letter] = KeyCode(20 + letter);
    // Digits follow the letters: 0 is 46 and 9 is 46 + 9 = 55.
    for (UINT digit = 0; digit < 10; ++digit)
        known[UINT('0') + digit] = KeyCode(46 + digit);
    // Goes through the whole byte range, so a key missing from the table has to give KEY_NONE
    // rather than some stray code.
    for (UINT vk = 0; vk < 256; ++vk) {
        auto found = known.find(vk);
        EXPECT_EQ(translate_virtual_key(vk), found == known.end() ? KEY_NONE : found->second) << "virtual key " << vk;
    }
    // The numbers other code keeps.
    EXPECT_EQ(uint32_t(KEY_SHIFT), 1u);
    EXPECT_EQ(uint32_t(KEY_APPS), 19u);
    EXPECT_EQ(uint32_t(KEY_Z), 45u);
    EXPECT_EQ(uint32_t(KEY_9), 55u);
    EXPECT_EQ(uint32_t(KEY_F4), 59u);
    EXPECT_EQ(key_enter(), KeyCode(9));
}

TEST(KeyCodes, AModifierIsDownWhileItsKeyIsHeld)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"KeyForm";
    RegisterClassW(&wc);
    CreateWindowExW(0, L"KeyForm", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    struct Case {
        UINT vk;
        KeyCode code;
    };
    // While one key is held, all three modifiers are asked about, so a mix-up between two of them
    // shows as well as a missed key.
    for (const Case c : { Case { VK_SHIFT, KEY_SHIFT }, Case { VK_CONTROL, KEY_CONTROL }, Case { VK_MENU, KEY_ALT } }) {
        driver::key_down(c.vk);
        // The press has to be worked through before the modifier state is asked for; the same goes
        // for the release below.
        ASSERT_TRUE(driver::run_until_idle());
        for (KeyCode code : { KEY_SHIFT, KEY_CONTROL, KEY_ALT })
            EXPECT_EQ(is_modifier_down(code), code == c.code) << "held " << c.vk << ", asked " << code;
        driver::key_up(c.vk);
        ASSERT_TRUE(driver::run_until_idle());
        EXPECT_FALSE(is_modifier_down(c.code));
    }
    driver::key_down(VK_TAB);
    ASSERT_TRUE(driver::run_until_idle());
    // Tab has a key code and is held at this moment, yet the answer stays false because it is not
    // one of the three modifiers.
    EXPECT_FALSE(is_modifier_down(KEY_TAB)) << "not a modifier";
    driver::key_up(VK_TAB);
}

}
