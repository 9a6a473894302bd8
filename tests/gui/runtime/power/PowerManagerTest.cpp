// The display goes off after the idle time while the program is in front, and on again at the next
// tap or key; on a Smartphone nothing switches. Driven on the manual clock, one-second ticks.
#include "gui/forms/Form.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/runtime/PowerManager.h"
#include "gui/skin/Properties.h"

#include "host/gdi/DisplayPower.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"
#include "tests/gui/SkinOnDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace driver = cehost::testing;

std::unique_ptr<Properties> load_skin()
{
    auto properties = install_skin(POWER_FIXTURES, L"power.skin");
    // An ASSERT cannot stand in a function that returns a value, so a skin that does not load is
    // recorded as a failure and the fixture carries on with it.
    EXPECT_TRUE(properties->is_loaded());
    return properties;
}

// Gives each test a form in front, a fresh manager without an interval and a clock that moves only
// when told to.
class PowerManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the manager is created, so that its count starts on the manual clock and
        // not on real time.
        driver::use_manual_clock(5000);
        create_power_manager(manager, form);
        // Idle time counts only while the program is in front, so without this the tests of
        // switching off would wait for nothing.
        ASSERT_EQ(GetForegroundWindow(), form.get_window());
    }

    // Moves the clock by whole seconds, every timer firing on the way.
    void wait_seconds(unsigned seconds) { ASSERT_TRUE(driver::advance(seconds * 1000)); }

    Application application { GetModuleHandleW(nullptr) };
    std::unique_ptr<Properties> properties = load_skin();
    // The order of these members matters: the form refers to the properties declared above it, and
    // the manager declared below it is destroyed before the form it was created for.
    Form form { nullptr, *properties, L"Main", nullptr };
    std::unique_ptr<PowerManager> manager;
};

#if !defined(POWER_TEST_SMARTPHONE)

TEST_F(PowerManagerTest, TheDisplayGoesOffAtTheFirstTickAfterTheInterval)
{
    manager->set_interval(10);
    // The limit has to be exceeded, not just reached: 10 is not more than 10, so the display goes
    // off at the tick of second 11.
    wait_seconds(10);
    EXPECT_TRUE(cehost::display_is_on()) << "ten seconds are not more than the interval";
    EXPECT_TRUE(manager->is_display_on());
    wait_seconds(1);
    EXPECT_FALSE(cehost::display_is_on());
    EXPECT_FALSE(manager->is_display_on());
    EXPECT_EQ(cehost::display_power_requests(), 1);
    wait_seconds(30);
    EXPECT_EQ(cehost::display_power_requests(), 1) << "switched off once";
}

TEST_F(PowerManagerTest, WithoutAnIntervalTheDisplayStaysOn)
{
    wait_seconds(100);
    EXPECT_TRUE(cehost::display_is_on());
    EXPECT_EQ(cehost::display_power_requests(), 0);
}

TEST_F(PowerManagerTest, IdleTimeCountsOnlyWhileTheProgramIsInFront)
{
    manager->set_interval(10);
    driver::set_foreground_other_app();
    wait_seconds(30);
    EXPECT_TRUE(cehost::display_is_on());
    // The thirty seconds spent behind another program are dropped, not saved up: the display lasts
    // ten more seconds and goes off at the eleventh.
    SetForegroundWindow(form.get_window());
    wait_seconds(10);
    EXPECT_TRUE(cehost::display_is_on()) << "the full interval runs again";
    wait_seconds(1);
    EXPECT_FALSE(cehost::display_is_on());
}

// A tap or a key while the display is off switches it on and starts the count afresh; a restart
// from code does the latter.
TEST_F(PowerManagerTest, InputSwitchesTheDisplayOnAndRestartsTheCount)
{
    manager->set_interval(5);
    struct Case {
        const char* name;
        void (*input)();
    };
    // Both kinds of input go through the same steps. The second round also begins from a display
    // that was switched on from code.
    for (const Case c : { Case { "tap", [] { driver::tap(100, 100); } },
                          Case { "key", [] { driver::press_key('A'); } } }) {
        wait_seconds(6);
        ASSERT_FALSE(cehost::display_is_on()) << c.name;
        c.input();
        ASSERT_TRUE(driver::run_until_idle());
        EXPECT_TRUE(cehost::display_is_on()) << c.name;
        // Five seconds after the input equal the interval and keep the display on; the sixth
        // exceeds it.
        wait_seconds(5);
        EXPECT_TRUE(cehost::display_is_on()) << c.name;
        wait_seconds(1);
        EXPECT_FALSE(cehost::display_is_on()) << c.name;
        manager->set_display(true);
        EXPECT_TRUE(cehost::display_is_on()) << c.name;
        wait_seconds(1);
    }
    // With the second that ended the loop, four have passed since the display was switched on from
    // code. Five more would make nine, well over the interval of 5, so the restart has to begin a
    // new count for the display to stay on.
    wait_seconds(3);
    manager->restart();
    wait_seconds(5);
    EXPECT_TRUE(cehost::display_is_on());
}

TEST_F(PowerManagerTest, ADisplayThatCannotSwitchCountsAsOn)
{
    cehost::set_display_power_supported(false);
    manager->set_interval(2);
    wait_seconds(10);
    // Neither the idle time, 10 seconds against 2, nor a direct request may reach a display that
    // cannot switch, and the manager has to go on reporting it as on.
    manager->set_display(false);
    EXPECT_TRUE(manager->is_display_on());
    EXPECT_EQ(cehost::display_power_requests(), 0);
}

TEST_F(PowerManagerTest, AManagerGoneWatchesNoMore)
{
    manager->set_interval(2);
    // Replaces a manager that has an interval of 2 with one that has none, then removes that one
    // too. A timer left behind by either would show up as a power request within the ten seconds.
    create_power_manager(manager, form);
    manager.reset();
    wait_seconds(10);
    EXPECT_TRUE(cehost::display_is_on());
    EXPECT_EQ(cehost::display_power_requests(), 0);
}

#else

TEST_F(PowerManagerTest, OnASmartphoneNothingSwitches)
{
    // The interval is exceeded and switching off is also asked for directly, yet no request may
    // reach the display.
    manager->set_interval(2);
    wait_seconds(10);
    manager->set_display(false);
    manager->restart();
    EXPECT_TRUE(manager->is_display_on());
    EXPECT_TRUE(cehost::display_is_on());
    EXPECT_EQ(cehost::display_power_requests(), 0);
}

#endif

}
