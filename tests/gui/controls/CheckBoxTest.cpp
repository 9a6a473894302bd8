// Check boxes: what a click raises and in which order, the checked looks and their own fallbacks,
// the text of each state, and the unchecked text that a reload keeps.
#include "ButtonsFixture.h"

#include "gui/controls/ControlCheckBox.h"

namespace {

using WatchedBox = Watched<ControlCheckBox>;

class CheckBoxes : public Widgets { };

// "box" starts checked (green) and shows its "Text" until the state first changes.
TEST_P(CheckBoxes, AClickTogglesBeforeItIsHeard)
{
    WatchedBox box(form.get(), L"box");
    EXPECT_TRUE(box.is_checked());
    EXPECT_EQ(box.get_text(), L"Off");
    EXPECT_EQ(pixel(centre(box)), green);
    box.watch(journal);
    const Point at = centre(box);
    form->on_primary_down(at, false);
    form->on_primary_up(at, false);
    EXPECT_EQ(journal,
        (Journal { L"logic changed box", L"behaviour press " + point_text(at), L"logic changed box",
            L"behaviour release " + point_text(at), L"behaviour checked_changed 0", L"logic selection_changed box",
            L"behaviour click at " + point_text(at), L"logic click box at " + point_text(at) }));
    EXPECT_FALSE(box.is_checked());
    EXPECT_EQ(box.get_text(), L"Off");
    EXPECT_EQ(pixel(centre(box)), red);

    journal.clear();
    std::wstring command = L"box";
    box.on_command(command);
    EXPECT_TRUE(box.is_checked());
    EXPECT_EQ(box.get_text(), L"On");
    EXPECT_EQ(journal,
        (Journal { L"behaviour checked_changed 1", L"behaviour text_changed On", L"logic selection_changed box",
            L"behaviour click at " + point_text(at), L"logic click box at " + point_text(at) }));
}

// Checked, a press shows the checked Normal look (there is no "CheckedPressed"), never the
// unchecked "Pressed".
TEST_P(CheckBoxes, CheckedLooksFallBackInsideTheirOwnSet)
{
    ControlCheckBox box(form.get(), L"box", SKIN_CONTROL);
    box.set_pressed(true);
    EXPECT_EQ(pixel(centre(box)), green);
    box.set_checked(false);
    EXPECT_EQ(pixel(centre(box)), yellow);
    box.set_enabled(false);
    EXPECT_EQ(pixel(centre(box)), red);
}

TEST_P(CheckBoxes, TextsFollowTheState)
{
    WatchedBox same(form.get(), L"same");
    same.watch(journal);
    same.set_checked(true);
    same.set_checked(true);
    same.set_checked(false);
    EXPECT_EQ(same.get_text(), L"Same");
    EXPECT_EQ(journal,
        (Journal { L"behaviour checked_changed 1", L"logic selection_changed same", L"behaviour checked_changed 0",
            L"logic selection_changed same" }));

    WatchedBox box(form.get(), L"box");
    box.set_text(L"Both");
    box.set_checked(false);
    EXPECT_EQ(box.get_text(), L"Both");
    box.set_state_text(L"Ticked", true);
    EXPECT_EQ(box.get_text(), L"Both");
    box.set_checked(true);
    EXPECT_EQ(box.get_text(), L"Ticked");
    box.set_state_text(L"Marked", true);
    EXPECT_EQ(box.get_text(), L"Marked");
}

// "untexted" has no "Text": the texts come from code. A reload while checked keeps the unchecked
// one (the checked one follows the skin, which has none, so both show it).
TEST_P(CheckBoxes, AReloadKeepsTheUncheckedText)
{
    ControlCheckBox box(form.get(), L"untexted", SKIN_CONTROL);
    box.set_state_text(L"Play", false);
    box.set_state_text(L"Pause", true);
    box.set_checked(true);
    ASSERT_EQ(box.get_text(), L"Pause");
    box.reload();
    EXPECT_TRUE(box.is_checked());
    EXPECT_EQ(box.get_unchecked_text(), L"Play");
    EXPECT_EQ(box.get_text(), L"Play");
    box.set_checked(false);
    EXPECT_EQ(box.get_text(), L"Play");
}

// A skin check box without an action is an on-screen box on a Pocket PC and a checkable soft-key
// item, out of sight, on a Smartphone; "BUTTON_NO_MENU" keeps it on the form there.
TEST_P(CheckBoxes, OnASmartphoneABoxWithoutActionLeavesTheForm)
{
    ControlCheckBox menu_box(form.get(), L"menu_box", SKIN_CONTROL);
    ControlCheckBox box(form.get(), L"box", SKIN_CONTROL);
    EXPECT_EQ(menu_box.hit_test(centre(menu_box)), !is_smartphone());
    EXPECT_EQ(menu_box.is_focusable(), !is_smartphone());
    EXPECT_TRUE(box.hit_test(centre(box)));
    EXPECT_TRUE(box.is_focusable());
}

WIDGET_SCALES(CheckBoxes);

} // namespace
