// Stylus input: the topmost visible child under the stylus takes a press and keeps the capture
// until every button is released; hover and cursor follow the stylus while nothing is captured;
// disabled children take nothing; disabling the Container releases the capture; the topmost child
// decides about gestures. Also through the form's window with the host's stylus.
#include "ControlsFixture.h"

#include "host/testing/ScreenDriver.h"

namespace {

// a at (10, 10) size (40, 40) under b at (30, 30) size (40, 40); c far away at (100, 100).
class Stylus : public ThreeProbes {
protected:
    void SetUp() override
    {
        start();
        make_probes();
        a->set_design_rect({ 10, 10 }, { 40, 40 });
        b->set_design_rect({ 30, 30 }, { 40, 40 });
        c->set_design_rect({ 100, 100 }, { 20, 20 });
        a->set_z_order(0);
        b->set_z_order(1);
        c->set_z_order(1);
        ASSERT_EQ(b->get_position(), (Point { 30, 30 }));
        cehost::testing::run_until_idle();
        journal.clear();
    }
};

struct HitCase {
    Point point;
    const wchar_t* hit;
};

// Right and bottom edges are outside; where a and b overlap, b (higher z-order) is hit.
TEST_F(Stylus, PressGoesToTheTopmostChildUnderTheStylus)
{
    const HitCase cases[] = {
        { { 10, 10 }, L"a" },
        { { 49, 49 }, L"b" },
        { { 29, 29 }, L"a" },
        { { 69, 69 }, L"b" },
        { { 70, 50 }, L"null" },
        { { 9, 20 }, L"null" },
    };
    for (const HitCase& hit : cases) {
        journal.clear();
        form->on_primary_down(hit.point, false);
        EXPECT_EQ(name_of(form->get_captured()), hit.hit) << point_text(hit.point);
        form->on_primary_up(hit.point, false);
        EXPECT_EQ(form->get_captured(), nullptr);
        EXPECT_EQ(form->hit_test(hit.point), std::wstring(hit.hit) != L"null");
    }
}

// The captured child hears moves and the release wherever they are; hover does not change.
TEST_F(Stylus, CaptureKeepsMovesAndReleaseWithThePressedChild)
{
    form->on_mouse_move({ 15, 15 });
    form->on_primary_down({ 15, 15 }, false);
    form->on_mouse_move({ 60, 60 });
    form->on_mouse_move({ 110, 110 });
    form->on_primary_up({ 110, 110 }, true);
    form->on_mouse_move({ 110, 110 });
    EXPECT_EQ(journal,
        (Journal { L"a enter", L"a move 15,15", L"a primary_down 15,15", L"a move 60,60", L"a move 110,110",
            L"a primary_up 110,110 double", L"a leave", L"c enter", L"c move 110,110" }));
    EXPECT_EQ(form->get_hovered(), c.get());
    EXPECT_EQ(form->get_last_point(), (Point { 110, 110 }));
}

// The context button pressed while the primary is held goes to the same child; the capture ends
// with the last release.
TEST_F(Stylus, CaptureLastsUntilEveryButtonIsReleased)
{
    form->on_primary_down({ 15, 15 }, false);
    form->on_context_down({ 110, 110 }, false);
    form->on_primary_up({ 110, 110 }, false);
    EXPECT_EQ(form->get_captured(), a.get());
    form->on_third_down({ 60, 60 }, false);
    form->on_third_up({ 60, 60 }, false);
    form->on_context_up({ 60, 60 }, false);
    EXPECT_EQ(form->get_captured(), nullptr);
    form->on_primary_up({ 60, 60 }, false);
    EXPECT_EQ(journal,
        (Journal { L"a enter", L"a primary_down 15,15", L"a context_down 110,110", L"a primary_up 110,110",
            L"a third_down 60,60", L"a third_up 60,60", L"a context_up 60,60" }));
}

TEST_F(Stylus, DisabledAndHiddenChildrenTakeNoPress)
{
    form->on_mouse_move({ 60, 60 });
    b->set_enabled(false);
    journal.clear();
    // A press on the disabled b clears the hover and goes nowhere, not to a below it.
    form->on_primary_down({ 40, 40 }, false);
    EXPECT_EQ(form->get_captured(), nullptr);
    EXPECT_EQ(form->get_hovered(), nullptr);
    form->on_primary_up({ 40, 40 }, false);
    EXPECT_EQ(journal, (Journal { L"b leave" }));
    // A hidden b is not hit: a below it is.
    b->set_enabled(true);
    b->set_visible(false);
    journal.clear();
    form->on_primary_down({ 40, 40 }, false);
    form->on_primary_up({ 40, 40 }, false);
    EXPECT_EQ(journal, (Journal { L"a enter", L"a primary_down 40,40", L"a primary_up 40,40" }));
}

// A disabled Container keeps no press open: the captured child hears the three releases at the
// last stylus point.
TEST_F(Stylus, DisablingTheContainerReleasesTheCapture)
{
    form->on_primary_down({ 15, 15 }, false);
    form->on_mouse_move({ 20, 25 });
    journal.clear();
    form->set_enabled(false);
    EXPECT_EQ(form->get_captured(), nullptr);
    EXPECT_EQ(form->get_hovered(), nullptr);
    // Children in z-order: c was raised after b and keeps its place before it.
    EXPECT_EQ(journal,
        (Journal { L"a leave", L"a primary_up 20,25", L"a third_up 20,25", L"a context_up 20,25", L"a enabled_changed 0",
            L"c enabled_changed 0", L"b enabled_changed 0" }));
    journal.clear();
    form->on_primary_up({ 20, 25 }, false);
    EXPECT_TRUE(journal.empty());
    form->set_enabled(true);
    EXPECT_TRUE(a->is_enabled());
}

// A press focuses a focusable child within its Container, without a focus request.
TEST_F(Stylus, PressFocusesAFocusableChild)
{
    form->set_focused(nullptr);
    c->set_focusable(false);
    form->on_primary_down({ 110, 110 }, false);
    form->on_primary_up({ 110, 110 }, false);
    EXPECT_EQ(form->get_focused(), nullptr);
    form->on_primary_down({ 40, 40 }, false);
    form->on_primary_up({ 40, 40 }, false);
    EXPECT_EQ(form->get_focused(), b.get());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), L"logic focus_request"), 0);
}

TEST_F(Stylus, WheelGoesToTheCapturedElseToTheChildUnderIt)
{
    b->set_enabled(false);
    journal.clear();
    form->on_wheel({ 40, 40 }, 3);
    form->on_primary_down({ 15, 15 }, false);
    form->on_wheel({ 110, 110 }, -1);
    EXPECT_EQ(journal, (Journal { L"b wheel 40,40 3", L"a enter", L"a primary_down 15,15", L"a wheel 110,110 -1" }));
}

// The skin gives c the hand cursor; the arrow is shown over a and over nothing.
TEST_F(Stylus, HoverSetsTheCursorOfTheHoveredChild)
{
    Control styled(form.get(), L"styled", SKIN_CONTROL);
    styled.set_design_rect({ 200, 200 }, { 10, 10 });
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    form->on_mouse_move({ 205, 205 });
    EXPECT_EQ(cehost::testing::current_cursor(), hand);
    form->on_mouse_move({ 15, 15 });
    EXPECT_EQ(cehost::testing::current_cursor(), arrow);
    form->on_mouse_move({ 205, 205 });
    form->on_mouse_leave();
    EXPECT_EQ(form->get_hovered(), nullptr);
    EXPECT_EQ(cehost::testing::current_cursor(), arrow);
}

TEST_F(Stylus, TheTopmostVisibleChildDecidesAboutGestures)
{
    a->set_gestures(true);
    EXPECT_TRUE(form->has_gestures_at({ 15, 15 }));
    EXPECT_FALSE(form->has_gestures_at({ 40, 40 })) << "b lies over a there";
    EXPECT_FALSE(form->has_gestures_at({ 90, 90 }));
    b->set_visible(false);
    EXPECT_TRUE(form->has_gestures_at({ 40, 40 }));
    b->set_visible(true);
    b->set_gestures(true);
    a->set_gestures(false);
    EXPECT_TRUE(form->has_gestures_at({ 40, 40 }));
}

// Through the form's window: a tap and a drag reach the child under the stylus, a drag out of it
// keeps the capture, and a hold over a child with gestures becomes a context press.
TEST_F(Stylus, TheHostStylusReachesTheChildThroughTheFormWindow)
{
    RECT window {};
    GetWindowRect(form->get_window(), &window);
    const int left = window.left;
    const int top = window.top;
    // Clear of the shell's bar at the top of the screen.
    cehost::testing::tap(left + 15, top + 45);
    cehost::testing::run_until_idle();
    cehost::testing::drag(left + 40, top + 40, left + 110, top + 110, 2);
    cehost::testing::run_until_idle();
    std::erase_if(journal, [](const std::wstring& entry) { return entry.find(L" move ") != std::wstring::npos; });
    EXPECT_EQ(journal,
        (Journal { L"a enter", L"a primary_down 15,45", L"a primary_up 15,45", L"a leave", L"b enter",
            L"b primary_down 40,40", L"b primary_up 110,110" }));
    c->set_gestures(true);
    journal.clear();
    cehost::testing::hold(left + 105, top + 105, 2000);
    cehost::testing::run_until_idle();
    std::erase_if(journal, [](const std::wstring& entry) { return entry.find(L" move ") != std::wstring::npos; });
    EXPECT_EQ(journal, (Journal { L"b leave", L"c enter", L"c context_down 105,105", L"c context_up 105,105" }));
    // Over b, which lies over a: b has no gestures, so a's do not turn the hold into a context press.
    a->set_gestures(true);
    journal.clear();
    cehost::testing::hold(left + 40, top + 40, 2000);
    cehost::testing::run_until_idle();
    std::erase_if(journal, [](const std::wstring& entry) { return entry.find(L" move ") != std::wstring::npos; });
    EXPECT_EQ(journal, (Journal { L"c leave", L"b enter", L"b primary_down 40,40", L"b primary_up 40,40" }));
}

}
