// Panels: the template's background wins over the panel's own, an empty spot of a panel without a
// background lets taps through, the children follow the panel, the focus and the events climb
// through it, and Tab leaves it after its last child. Also the skin kinds the factory makes.
#include "ButtonsFixture.h"

#include "gui/controls/AutoControl.h"
#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlFrame.h"
#include "gui/controls/ControlPanel.h"
#include "gui/controls/ControlPicture.h"

namespace {

class Panels : public Widgets { };

TEST_P(Panels, TheTemplatesBackgroundWinsAndServesForTheFocusToo)
{
    ControlPanel panel(form.get(), L"panel", SKIN_CONTROL);
    EXPECT_EQ(pixel(centre(panel)), green);
    EXPECT_TRUE(panel.hit_test(centre(panel)));
    panel.take_focus();
    ASSERT_TRUE(panel.has_focus());
    EXPECT_EQ(pixel(centre(panel)), green);
}

// "kids" has no background: the probe beneath it takes a tap beside the skin button "kid" (and the
// focus), whose click climbs through the panel to the form's logic once, with the button as its
// sender; the tap on the panel gives it the focus.
TEST_P(Panels, AnEmptySpotLetsTapsThroughAndChildEventsClimb)
{
    Probe beneath(form.get(), L"after", journal);
    ControlPanel kids(form.get(), L"kids", SKIN_CONTROL);
    beneath.set_design_rect(kids.get_design_position(), kids.get_design_size());
    kids.set_z_order(1);
    Control* kid = kids.inner_container()->find_control(L"kid");
    ASSERT_NE(kid, nullptr);
    ASSERT_NE(dynamic_cast<ControlButton*>(kid), nullptr);
    EXPECT_EQ(kid->get_position(), kids.get_position() + scaled({ 5, 5 }));

    const Point empty = kids.get_position() + scaled({ 50, 50 });
    EXPECT_FALSE(kids.hit_test(empty));
    cehost::testing::run_until_idle();
    journal.clear();
    form->on_primary_down(empty, false);
    form->on_primary_up(empty, false);
    form->on_primary_down(centre(*kid), false);
    form->on_primary_up(centre(*kid), false);
    EXPECT_EQ(journal,
        (Journal { L"after enter", L"after focus_gained", L"after primary_down " + point_text(empty),
            L"after primary_up " + point_text(empty), L"after leave", L"after focus_lost", L"logic changed kid",
            L"logic changed kid", L"logic click kid at " + point_text(centre(*kid)) }));
}

// Children anchored at the minimum side keep their offset from the panel; the same rectangle
// still lays them out again.
TEST_P(Panels, ChildrenFollowThePanel)
{
    ControlPanel kids(form.get(), L"kids", SKIN_CONTROL);
    Control* kid = kids.inner_container()->find_control(L"kid");
    ASSERT_NE(kid, nullptr);
    const Point moved = kids.get_position() + Point { 7, 3 };
    kids.set_rect(moved, kids.get_size());
    EXPECT_EQ(kid->get_position(), moved + scaled({ 5, 5 }));
    kid->set_rect({ 0, 0 }, { 1, 1 });
    kids.set_rect(moved, kids.get_size());
    EXPECT_EQ(kid->get_position(), moved + scaled({ 5, 5 }));
    EXPECT_EQ(kid->get_size(), scaled({ 20, 20 }));
}

// The panel's focus goes to its first child by tab order; Tab walks the children and then leaves
// the panel for the form's next control; a child that takes the focus takes the panel with it.
TEST_P(Panels, FocusWalksThroughThePanelAndClimbs)
{
    Probe after(form.get(), L"after", journal);
    ControlPanel kids(form.get(), L"kids", SKIN_CONTROL);
    Container& inner = *kids.inner_container();
    Probe t3(&inner, L"t3", journal);
    Probe t1(&inner, L"t1", journal);
    Probe t2(&inner, L"t2", journal);

    kids.take_focus();
    EXPECT_EQ(form->get_focused(), &kids);
    EXPECT_EQ(inner.get_focused(), &t1);
    EXPECT_TRUE(t1.has_focus());
    const Control* expected[] = { &t2, &t3 };
    for (const Control* next : expected) {
        EXPECT_TRUE(form->on_key_down(KEY_TAB));
        EXPECT_EQ(inner.get_focused(), next);
        EXPECT_EQ(form->get_focused(), &kids);
    }
    form->on_key_down(KEY_TAB);
    EXPECT_EQ(form->get_focused(), &after);
    EXPECT_FALSE(t3.has_focus());

    journal.clear();
    t2.take_focus();
    EXPECT_EQ(form->get_focused(), &kids);
    EXPECT_TRUE(t2.has_focus());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), L"logic focus_request"), 1);
}

// A disabled panel disables its children; showing and hiding reach them too.
TEST_P(Panels, EnabledAndVisibleStatesReachTheChildren)
{
    ControlPanel kids(form.get(), L"kids", SKIN_CONTROL);
    Probe t1(kids.inner_container(), L"t1", journal);
    kids.set_enabled(false);
    EXPECT_FALSE(t1.is_enabled());
    kids.set_enabled(true);
    EXPECT_TRUE(t1.is_enabled());
    kids.set_visible(false);
    EXPECT_FALSE(t1.is_visible());
    EXPECT_FALSE(kids.hit_test(t1.get_position()));
}

WIDGET_SCALES(Panels);

// Kinds are compared whole and case-sensitively.
TEST_F(ControlsTest, TheFactoryMakesTheFourSkinKinds)
{
    start();
    struct Case {
        const wchar_t* kind;
        std::function<bool(Control*)> is_right;
    };
    const Case cases[] = {
        { L"Auto.Button",
            [](Control* c) { return dynamic_cast<ControlButton*>(c) && !dynamic_cast<ControlPicture*>(c); } },
        { L"Auto.Frame", [](Control* c) { return dynamic_cast<ControlFrame*>(c) != nullptr; } },
        { L"Auto.Picture", [](Control* c) { return dynamic_cast<ControlPicture*>(c) != nullptr; } },
        { L"Auto.Panel", [](Control* c) { return dynamic_cast<ControlPanel*>(c) != nullptr; } },
        { L"auto.panel", [](Control* c) { return c == nullptr; } },
        { L"Auto.Panel ", [](Control* c) { return c == nullptr; } },
        { L"Auto.CheckBox", [](Control* c) { return c == nullptr; } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<Control> made(create_auto_control(c.kind, form.get(), L"a", SKIN_CONTROL));
        EXPECT_TRUE(c.is_right(made.get())) << c.kind;
        if (made) {
            EXPECT_EQ(form->find_control(L"a"), made.get());
        }
    }
}

} // namespace
