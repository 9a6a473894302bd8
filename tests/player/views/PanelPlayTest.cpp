// The display panel: the time in both modes, the clock button and the keys as commands, the
// volume bar that follows drags and keys while the level bars do not, and the position buttons
// that step the position once per tap and again and again while held, by stylus or key.
#include "ViewsFixture.h"

#include "player/PanelPlay.h"

namespace {

using cehost::testing::advance;

class PanelPlayTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        start_form();
        panel = std::make_unique<PanelPlay>(form.get(), L"panelPlay", SKIN_CONTROL);
        cehost::testing::run_until_idle();
        logic.take();
    }
    void TearDown() override
    {
        panel.reset();
        ViewsTest::TearDown();
    }

    Point centre_of(const Control& control) const
    {
        const Point size = control.get_size();
        return control.get_position() + Point { size.x / 2, size.y / 2 };
    }

    // A key as the device sends it to the focused panel; the form's loop takes it before the next
    // step.
    static void focus_and_press(ControlPanel& part, WPARAM vk)
    {
        part.take_focus();
        cehost::testing::press_key(vk);
    }

    ControlButton& button(ControlPanel& part, const std::wstring& id)
    {
        return *static_cast<ControlButton*>(part.inner_container()->find_control(id));
    }

    std::unique_ptr<PanelPlay> panel;
};

TEST_F(PanelPlayTest, TimeShowsElapsedOrRemainingWithAMinus)
{
    // The same point of a 3 min 15 s file: 65 s played, 130 s to go.
    PanelDisplay& display = panel->display();
    ControlButton& clock = button(display, L"btnClock");
    EXPECT_FALSE(display.shows_remaining());
    display.set_time(65.9);
    EXPECT_EQ(clock.get_text(), L"0:01:05");

    display.toggle_time_mode();
    EXPECT_TRUE(display.shows_remaining());
    display.set_time(130);
    EXPECT_EQ(clock.get_text(), L"-0:02:10");
    display.set_time(0);
    EXPECT_EQ(clock.get_text(), L"0:00:00");

    display.toggle_time_mode();
    display.set_time(130);
    EXPECT_EQ(clock.get_text(), L"0:02:10");
}

TEST_F(PanelPlayTest, ClockTapAndDisplayKeysBecomeCommands)
{
    PanelDisplay& display = panel->display();
    run_modal({
        [&] {
            tap(centre_of(button(display, L"btnClock")));
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command DisplayEnter" }));
            // A tap on the title is no command.
            tap(centre_of(display.title()));
            EXPECT_TRUE(logic.take(L"command").empty());
            focus_and_press(display, VK_RETURN);
        },
        [&] {
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command DisplayEnter" }));
            focus_and_press(display, VK_LEFT);
        },
        [&] {
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command DisplayLeft" }));
            focus_and_press(display, VK_RIGHT);
        },
        [&] {
            EXPECT_EQ(logic.take(L"command"), (std::vector<std::wstring> { L"command DisplayRight" }));
            // Up and Down are the form's, to move between the panels.
            focus_and_press(display, VK_DOWN);
        },
        [&] {
            EXPECT_TRUE(logic.take(L"command").empty());
            EXPECT_TRUE(panel->levels().has_focus());
        },
    });
}

TEST_F(PanelPlayTest, PartsAreFocusableTheirControlsAreNot)
{
    run_modal({ [&] {
        for (ControlPanel* part : { static_cast<ControlPanel*>(&panel->display()),
                 static_cast<ControlPanel*>(&panel->levels()), static_cast<ControlPanel*>(&panel->position_panel()) }) {
            EXPECT_TRUE(part->is_focusable()) << part->get_id();
            for (Control* child : part->inner_container()->get_children())
                EXPECT_FALSE(child->is_focusable()) << part->get_id() << " " << child->get_id();
        }
        // Only the volume indicator shows, and neither check box takes a tap.
        PanelLevels& levels = panel->levels();
        Control& vas = *levels.inner_container()->find_control(L"chkVAS");
        EXPECT_TRUE(levels.volume_indicator().is_visible());
        EXPECT_FALSE(levels.volume_indicator().is_enabled());
        EXPECT_FALSE(vas.is_visible());
        EXPECT_FALSE(vas.is_enabled());
        const bool checked = levels.volume_indicator().is_checked();
        tap(centre_of(levels.volume_indicator()));
        EXPECT_EQ(levels.volume_indicator().is_checked(), checked);
    } });
}

TEST_F(PanelPlayTest, VolumeFollowsDragsAndKeysLevelsDoNot)
{
    PanelLevels& levels = panel->levels();
    ControlSlider& volume = levels.volume();
    run_modal({
        [&] {
            // Thumb centre at 10 + 180 x position in a 200-wide bar.
            tap(volume.get_position() + Point { 10 + 90, 10 });
            EXPECT_DOUBLE_EQ(volume.get_slider_position(), 0.5);
            EXPECT_EQ(logic.take(L"changed"), (std::vector<std::wstring> { L"changed pbVolume" }));
            focus_and_press(levels, VK_RIGHT);
        },
        [&] {
            EXPECT_NEAR(volume.get_slider_position(), 0.55, 1e-9);
            focus_and_press(levels, VK_LEFT);
        },
        [&] {
            EXPECT_NEAR(volume.get_slider_position(), 0.5, 1e-9);
            volume.set_position(0.98);
            focus_and_press(levels, VK_RIGHT);
        },
        [&] {
            EXPECT_DOUBLE_EQ(volume.get_slider_position(), 1.0);
            volume.set_position(0.02);
            focus_and_press(levels, VK_LEFT);
        },
        [&] {
            EXPECT_DOUBLE_EQ(volume.get_slider_position(), 0.0);
            logic.take();
            // The level bars show what the form sets; a drag on them asks for nothing.
            tap(levels.level_left().get_position() + Point { 90, 5 });
            tap(levels.level_right().get_position() + Point { 90, 5 });
            EXPECT_DOUBLE_EQ(levels.level_left().get_slider_position(), 0.0);
            EXPECT_DOUBLE_EQ(levels.level_right().get_slider_position(), 0.0);
            EXPECT_TRUE(logic.take().empty());
        },
    });
}

TEST_F(PanelPlayTest, ShortTapStepsThePositionOnce)
{
    run_modal({ [&] {
        PanelPosition& part = panel->position_panel();
        part.position_bar().set_position(0.5);
        tap(centre_of(button(part, L"btnRight")));
        tap(centre_of(button(part, L"btnLeft")));
        tap(centre_of(button(part, L"btnLeft")));
        EXPECT_EQ(logic.take(L"drag"), (std::vector<std::wstring> {
                                           L"drag pbPosition 0.550000 at 1000",
                                           L"drag pbPosition 0.500000 at 1000",
                                           L"drag pbPosition 0.450000 at 1000",
                                       }));
    } });
}

TEST_F(PanelPlayTest, HoldRepeatsFasterThenClicksTwiceOnRelease)
{
    run_modal({ [&] {
        PanelPosition& part = panel->position_panel();
        part.position_bar().set_position(0.2);
        const Point at = screen_point(centre_of(button(part, L"btnRight")));
        cehost::testing::pointer_down(at.x, at.y);
        ASSERT_TRUE(advance(990));
        cehost::testing::pointer_up(at.x, at.y);
        cehost::testing::run_until_idle();
        // Ticks after 0.5, 0.25, 0.125, 0.0625 and 0.03125 s; then the fired hold's click and the
        // release's own, both at the release.
        const std::vector<std::wstring> drags = logic.take(L"drag");
        ASSERT_EQ(drags.size(), 7u);
        EXPECT_EQ(drags[0], L"drag pbPosition 0.250000 at 1500");
        EXPECT_EQ(drags[1], L"drag pbPosition 0.300000 at 1750");
        EXPECT_EQ(drags[2], L"drag pbPosition 0.350000 at 1875");
        EXPECT_EQ(drags[5], L"drag pbPosition 0.500000 at 1990");
        EXPECT_EQ(drags[6], L"drag pbPosition 0.550000 at 1990");

        // Released, it stays quiet.
        ASSERT_TRUE(advance(2000));
        EXPECT_TRUE(logic.take(L"drag").empty());
    } });
}

TEST_F(PanelPlayTest, KeysHoldTheButtonsAndLosingFocusReleasesThem)
{
    PanelPosition& part = panel->position_panel();
    part.position_bar().set_position(0.5);
    run_modal({
        [&] {
            part.take_focus();
            cehost::testing::key_down(VK_LEFT);
        },
        [&] {
            ASSERT_TRUE(advance(600));
            EXPECT_EQ(logic.take(L"drag"), (std::vector<std::wstring> { L"drag pbPosition 0.450000 at 1500" }));
            cehost::testing::key_up(VK_LEFT);
        },
        [&] {
            EXPECT_EQ(logic.take(L"drag"), (std::vector<std::wstring> {
                                               L"drag pbPosition 0.400000 at 1600",
                                               L"drag pbPosition 0.350000 at 1600",
                                           }));
            cehost::testing::key_down(VK_RIGHT);
        },
        [&] {
            // Right held, then the focus moves to another part: released with its click, and no
            // repeat after.
            ASSERT_TRUE(advance(100));
            EXPECT_TRUE(logic.take(L"drag").empty());
            panel->levels().take_focus();
            cehost::testing::run_until_idle();
            EXPECT_EQ(logic.take(L"drag"), (std::vector<std::wstring> { L"drag pbPosition 0.400000 at 1700" }));
            ASSERT_TRUE(advance(2000));
            EXPECT_TRUE(logic.take(L"drag").empty());
            EXPECT_FALSE(button(part, L"btnRight").is_pressed());
        },
    });
}

}
