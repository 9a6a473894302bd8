// The Control base: its skin properties by kind, the report of properties that belong to code,
// children in z-order, duplicate ids, form timers, invalidation and the focus picture.
#include "ControlsFixture.h"

#include "gui/forms/FormImpl.h"
#include "gui/graphics/Canvas.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"
#include "tests/gui/DibTarget.h"

#include "../../base/LogFixture.h"

#include <algorithm>

namespace {

TEST_F(ControlsTest, SkinControlReadsItsCommonProperties)
{
    start({ "pocketpc", { 480, 640 } });
    Control styled(form.get(), L"styled", SKIN_CONTROL);
    EXPECT_EQ(styled.cursor().get(), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(styled.get_anchor_x(), Anchor::MIN_SIDE) << "\"center\" is not a keyword";
    EXPECT_EQ(styled.get_anchor_y(), Anchor::CENTER);
    EXPECT_EQ(styled.get_tab_order(), 4);
    EXPECT_EQ(styled.get_z_order(), 2);
    // Points at the skin's scale, 2 on this screen.
    EXPECT_EQ(styled.get_design_position(), (Point { 6, 8 }));
    EXPECT_EQ(styled.get_design_size(), (Point { 10, 12 }));
    EXPECT_EQ(styled.get_focus_picture().get_size(), (Point { 8, 8 }));
    EXPECT_TRUE(styled.get_visible() && styled.get_enabled() && styled.get_focusable());
    EXPECT_EQ(styled.get_id(), L"styled");
    EXPECT_TRUE(styled.get_template_name().empty());
}

TEST_F(ControlsTest, PlainControlKeepsEveryDefault)
{
    start();
    Control plain(form.get(), L"styled", PLAIN_CONTROL);
    EXPECT_EQ(plain.cursor().get(), nullptr);
    EXPECT_EQ(plain.get_anchor_y(), Anchor::MIN_SIDE);
    EXPECT_EQ(plain.get_tab_order(), 0);
    EXPECT_EQ(plain.get_z_order(), 0);
    EXPECT_EQ(plain.get_design_size(), (Point { 0, 0 }));
    EXPECT_EQ(plain.get_size(), (Point { 0, 0 }));
    EXPECT_EQ(plain.get_id(), L"styled");
}

// Global controls read the global section of their template name and have no id, so two of them
// never collide in one Container.
TEST_F(ControlsTest, GlobalControlsReadTheirTemplateAndHaveNoId)
{
    start();
    Control first(form.get(), L"Thumb", GLOBAL_CONTROL);
    Control second(form.get(), L"Thumb", GLOBAL_CONTROL);
    EXPECT_TRUE(first.get_id().empty());
    EXPECT_EQ(first.get_template_name(), L"Thumb");
    EXPECT_EQ(second.get_anchor_x(), Anchor::BOTH_SIDE);
    EXPECT_EQ(second.get_design_size(), (Point { 7, 8 }));
    EXPECT_EQ(form->find_control(L"Thumb"), nullptr);
}

// "hidden" sets "Visible" (reported) and "Enabled" to the sentinel 199901 (not reported).
TEST_F(ControlsTest, PropertiesThatBelongToCodeAreReportedAndIgnored)
{
    start();
    ASSERT_TRUE(CreateDirectoryW(L"\\Temp", nullptr));
    ASSERT_TRUE(set_logging(1));
    const size_t boxes_before = cehost::testing::message_boxes().size();
    Probe hidden(form.get(), L"hidden", journal);
    EXPECT_TRUE(hidden.get_visible());
    EXPECT_TRUE(hidden.get_enabled());
    hidden.check_unsupported_text(L"InputMode");
    hidden.check_unsupported_text(L"Missing");
    const std::wstring visible = L"Form {FormTest}\nControl {hidden}\nCount Property {Visible}\n";
    const std::wstring input_mode = L"Form {FormTest}\nControl {hidden}\nString Property {InputMode}\n";
    const auto boxes = cehost::testing::message_boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 2);
    EXPECT_EQ(boxes[boxes_before].caption, L"Unsupported");
    EXPECT_EQ(boxes[boxes_before].text, visible);
    EXPECT_EQ(boxes[boxes_before + 1].text, input_mode);
    const std::wstring log = log_text();
    EXPECT_NE(log.find(L"Unsupported: " + visible), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Unsupported: " + input_mode), std::wstring::npos);
    EXPECT_EQ(log.find(L"{Enabled}"), std::wstring::npos);
}

// Equal z-orders: the later control comes first. A re-sort keeps equal ones in their order, and a
// reload takes the skin's z-orders back.
TEST_F(ControlsTest, ChildrenStayInStableZOrder)
{
    start();
    auto ids = [&](const Container& container) {
        std::wstring text;
        for (const Control* child : container.get_children())
            text += name_of(child) + L" ";
        return text;
    };
    Probe a(form.get(), L"a", journal);
    Control styled(form.get(), L"styled", SKIN_CONTROL);
    Probe b(form.get(), L"b", journal);
    EXPECT_EQ(ids(*form), L"b a styled ");
    b.set_z_order(2);
    EXPECT_EQ(ids(*form), L"a b styled ") << "b keeps its place before styled, registered earlier";
    styled.set_z_order(-1);
    EXPECT_EQ(ids(*form), L"styled a b ");
    static_cast<Container&>(*form).Container::reload();
    EXPECT_EQ(ids(*form), L"a b styled ");
}

// A new skin reloads the form: every common property is read again, one the skin no longer has
// returns to its default, the children are re-sorted and laid out afresh.
TEST_F(ControlsTest, ReloadReadsEveryPropertyAgain)
{
    start();
    Probe a(form.get(), L"a", journal);
    Probe b(form.get(), L"b", journal);
    Probe c(form.get(), L"c", journal);
    ASSERT_EQ(a.get_tab_order(), 2);
    properties->load_skin(L"\\reloaded.skin", screen, work_area);
    EXPECT_EQ(a.get_tab_order(), 0);
    EXPECT_EQ(b.get_tab_order(), 0);
    EXPECT_EQ(b.get_z_order(), 5);
    EXPECT_EQ(form->get_children(), (std::vector<Control*> { &c, &a, &b }));
    EXPECT_EQ(a.get_position(), (Point { 7, 8 }));
    EXPECT_EQ(a.get_size(), (Point { 9, 10 }));
}

TEST_F(ControlsTest, DuplicateIdsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    start();
    EXPECT_DEATH(
        {
            Probe first(form.get(), L"a", journal);
            Probe second(form.get(), L"a", journal);
        },
        "control with id \\{a\\} already exists in container");
}

// One form timer per control reaches it through the form's broadcast; a new start replaces the
// timer, a stop or the control's end ends it.
TEST_F(ControlsTest, FormTimersReachTheirControlOnly)
{
    cehost::testing::use_manual_clock(0);
    start();
    auto a = std::make_unique<Probe>(form.get(), L"a", journal);
    auto b = std::make_unique<Probe>(form.get(), L"b", journal);
    a->start_timer(1.0);
    a->start_timer(0.1);
    b->start_timer(0.25);
    const std::wstring a_timer = L"a timer " + std::to_wstring(a->get_timer_id());
    const std::wstring b_timer = L"b timer " + std::to_wstring(b->get_timer_id());
    ASSERT_NE(a->get_timer_id(), b->get_timer_id());
    cehost::testing::advance(250);
    EXPECT_EQ(journal, (Journal { a_timer, a_timer, b_timer }));
    journal.clear();
    a->stop_timer();
    EXPECT_EQ(a->get_timer_id(), 0);
    cehost::testing::advance(1000);
    EXPECT_EQ(journal, (Journal(4, b_timer)));
    journal.clear();
    const int id = b->get_timer_id();
    a->dispatch_timer(id);
    b.reset();
    cehost::testing::advance(1000);
    form->on_timer(id);
    EXPECT_TRUE(journal.empty());
}

// A moved control repaints where it was and where it is; the same rectangle repaints nothing, and
// a hidden control invalidates nothing.
TEST_F(ControlsTest, SetRectRepaintsTheOldAndTheNewRectangle)
{
    start();
    Probe a(form.get(), L"a", journal);
    a.set_rect({ 10, 10 }, { 20, 20 });
    cehost::testing::run_until_idle();
    FormImpl& impl = form->get_impl();
    ASSERT_EQ(impl.dirty_size(), (Point { 0, 0 }));
    a.set_rect({ 10, 10 }, { 20, 20 });
    EXPECT_EQ(impl.dirty_size(), (Point { 0, 0 }));
    a.set_rect({ 50, 40 }, { 10, 10 });
    EXPECT_EQ(impl.dirty_origin(), (Point { 10, 10 }));
    EXPECT_EQ(impl.dirty_size(), (Point { 50, 40 }));
    cehost::testing::run_until_idle();
    a.set_visible(false);
    cehost::testing::run_until_idle();
    a.invalidate();
    a.set_rect({ 0, 0 }, { 5, 5 });
    EXPECT_EQ(impl.dirty_size(), (Point { 0, 0 }));
}

// The effective visibility includes the owner's flag. A control shown inside a hidden Container
// still hears of it, with the effective state, and repaints; a hidden Container's controls
// invalidate nothing of their own.
TEST_F(ControlsTest, VisibilityFollowsTheOwner)
{
    start();
    Container anchors(form.get(), properties.get(), L"Anchors", SKIN_CONTROL, &recorder);
    anchors.layout({ 0, 0 }, { 100, 100 });
    Probe min(&anchors, L"min", journal);
    Probe max(&anchors, L"max", journal);
    max.set_visible(false);
    cehost::testing::run_until_idle();
    journal.clear();
    anchors.set_visible(false);
    EXPECT_EQ(journal, (Journal { L"min visible_changed 0" })) << "a child hidden by itself hears nothing";
    EXPECT_FALSE(min.is_visible());
    FormImpl& impl = form->get_impl();
    min.invalidate();
    EXPECT_EQ(impl.dirty_size(), (Point { 0, 0 }));
    journal.clear();
    max.set_visible(true);
    EXPECT_EQ(journal, (Journal { L"max visible_changed 0" }));
    EXPECT_EQ(impl.dirty_origin(), max.get_position());
    EXPECT_EQ(impl.dirty_size(), max.get_size());
    journal.clear();
    anchors.set_visible(true);
    EXPECT_EQ(journal, (Journal { L"max visible_changed 1", L"min visible_changed 1" }));
    EXPECT_TRUE(min.is_visible());
}

// The focus picture covers the control's rectangle while it has the focus, and only then.
TEST_F(ControlsTest, FocusPictureIsDrawnWhileFocused)
{
    start();
    Control styled(form.get(), L"styled", SKIN_CONTROL);
    styled.set_rect({ 3, 4 }, { 5, 6 });
    DibTarget surface(20, 20);
    Canvas canvas(surface.dc(), { 0, 0 }, { 20, 20 });
    form->set_active(true);
    form->set_focused(&styled);
    ASSERT_TRUE(styled.has_focus());
    form->Container::paint(canvas, { 0, 0 }, { 20, 20 });
    EXPECT_EQ(surface.at(3, 4), 0x00FF00u);
    EXPECT_EQ(surface.at(7, 9), 0x00FF00u);
    EXPECT_EQ(surface.at(8, 9), 0u);
    EXPECT_EQ(surface.at(7, 10), 0u);
    form->set_focused(nullptr);
    DibTarget unfocused(20, 20);
    Canvas other(unfocused.dc(), { 0, 0 }, { 20, 20 });
    form->Container::paint(other, { 0, 0 }, { 20, 20 });
    EXPECT_EQ(unfocused.at(3, 4), 0u);
}

// Children are painted in z-order when visible and overlapping the area (strictly: touching is
// not overlapping).
TEST_F(ControlsTest, PaintReachesVisibleChildrenThatMeetTheArea)
{
    start();
    Probe a(form.get(), L"a", journal);
    Probe b(form.get(), L"b", journal);
    Probe c(form.get(), L"c", journal);
    a.set_rect({ 10, 10 }, { 40, 40 });
    b.set_rect({ 20, 20 }, { 10, 10 });
    c.set_rect({ 100, 100 }, { 10, 10 });
    a.set_z_order(1);
    journal.clear();
    DibTarget surface(4, 4);
    Canvas canvas(surface.dc(), { 0, 0 }, { 4, 4 });
    struct Area {
        Point origin;
        Point size;
        Journal painted;
    };
    const Area areas[] = {
        { { 0, 0 }, { 240, 260 }, { L"c paint", L"b paint", L"a paint" } },
        { { 50, 10 }, { 10, 10 }, {} },
        { { 0, 0 }, { 10, 10 }, {} },
        { { 49, 49 }, { 60, 60 }, { L"c paint", L"a paint" } },
    };
    for (const Area& area : areas) {
        journal.clear();
        form->Container::paint(canvas, area.origin, area.size);
        EXPECT_EQ(journal, area.painted) << point_text(area.origin);
    }
    b.set_visible(false);
    journal.clear();
    form->Container::paint(canvas, { 0, 0 }, { 240, 260 });
    EXPECT_EQ(journal, (Journal { L"c paint", L"a paint" }));
}

}
