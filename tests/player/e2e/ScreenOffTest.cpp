// The screen of a Pocket PC going off while a file plays and nobody touches the device, and on
// again at the next tap or key, and off again after the next idle time; the sound goes on.
#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "gui/controls/ControlFrame.h"
#include "host/gdi/DisplayPower.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

namespace {

namespace driver = cehost::testing;

struct Wake {
    const char* name;
    std::function<void()> touch;
};

// A tap where the screen shows no control that acts on it: the folder caption.
void tap_caption()
{
    RECT window {};
    GetWindowRect(main_form().get_window(), &window);
    ControlFrame& caption = main_frame(L"frmFolder");
    const Point at = caption.get_position() + Point { caption.get_size().x / 2, caption.get_size().y / 2 };
    driver::tap(window.left + at.x, window.top + at.y);
}

class ScreenOff : public testing::TestWithParam<Wake> {};

TEST_P(ScreenOff, GoesOffWhilePlayingAndComesOnAtTheUsersTouch)
{
    if (MAIN_TEST_SMARTPHONE)
        GTEST_SKIP() << "a Smartphone's shell minds its display";
    install_program_folder();
    driver::use_manual_clock(1000);
    RecordedSound sound("screen");
    const std::wstring path = make_ramp_wav(L"\\My Documents\\Long.wav", 8192 * 60);
    bool on_at_start = false, off_when_idle = false, on_after_touch = false, on_before_idle = false,
         off_again = false, still_playing = false, on_again = false;
    run_player(L"", {
        [&] {
            choose_from_menu(L"After 10 seconds");
            std::wstring open = path;
            Document::instance->open(open);
            ASSERT_TRUE(Document::instance->is_playing());
            on_at_start = cehost::display_is_on();
            driver::advance(11000);
            off_when_idle = !cehost::display_is_on();
            GetParam().touch();
            driver::run_until_idle();
            on_after_touch = cehost::display_is_on();
            // The idle time counts again from the touch.
            driver::advance(9000);
            on_before_idle = cehost::display_is_on();
            driver::advance(2000);
            off_again = !cehost::display_is_on();
            still_playing = Document::instance->is_playing() && !Document::instance->output.is_paused();
            GetParam().touch();
            driver::run_until_idle();
            on_again = cehost::display_is_on();
            exit_player();
        },
    });
    EXPECT_TRUE(on_at_start);
    EXPECT_TRUE(off_when_idle);
    EXPECT_TRUE(on_after_touch);
    EXPECT_TRUE(on_before_idle);
    EXPECT_TRUE(off_again);
    EXPECT_TRUE(still_playing);
    EXPECT_TRUE(on_again);
}

INSTANTIATE_TEST_SUITE_P(By, ScreenOff,
    testing::Values(Wake { "Tap", tap_caption }, Wake { "Key", [] { driver::press_key(VK_DOWN); } }),
    [](const testing::TestParamInfo<Wake>& info) { return std::string(info.param.name); });

}
