// Scroll bars and scroll areas: the position's invariants against range and page, the parts laid
// out from them (rectangles and pixels), steps and auto-repeat of a held part on the manual clock,
// thumb drags past both ends, a bar too short for its parts, and which bars a content needs.
#include "WidgetsFixture.h"

#include "gui/controls/ControlScrollArea.h"
#include "gui/controls/ControlScrollBar.h"
#include "host/testing/Clock.h"

namespace {

namespace driver = cehost::testing;

class ScrollBars : public WidgetsTest {
protected:
    void SetUp() override
    {
        driver::use_manual_clock(0);
        start();
        vertical = std::make_unique<ControlScrollBar>(form.get(), L"sbV", SKIN_CONTROL);
        driver::run_until_idle();
        journal.clear();
    }

    void TearDown() override
    {
        vertical.reset();
        WidgetsTest::TearDown();
    }

    void press(Point at)
    {
        const Point screen = screen_point(at);
        driver::pointer_down(screen.x, screen.y);
        driver::run_until_idle();
    }

    void move(Point at)
    {
        const Point screen = screen_point(at);
        driver::pointer_move(screen.x, screen.y);
        driver::run_until_idle();
    }

    void release(Point at)
    {
        const Point screen = screen_point(at);
        driver::pointer_up(screen.x, screen.y);
        driver::run_until_idle();
    }

    size_t scrolls() const { return std::count(journal.begin(), journal.end(), L"logic scroll sbV"); }

    std::unique_ptr<ControlScrollBar> vertical;
};

struct RangeCase {
    const char* what;
    int min;
    int max;
    int page;
    int set_to;
    int position;
    int now_max;
    int now_page;
    size_t scrolls;
};

// Each case starts from a fresh bar at range (0, 0), page 1, position 0.
TEST_F(ScrollBars, ThePositionStaysWithinTheRangeLessThePage)
{
    const RangeCase cases[] = {
        { "within", 0, 10, 1, 4, 4, 10, 1, 1 },
        { "past the end", 0, 10, 1, 20, 9, 10, 1, 1 },
        { "below the start", 0, 10, 1, -3, 0, 10, 1, 0 },
        { "reversed range", 5, 3, 1, 0, 5, 5, 0, 1 },
        { "page past the range", 0, 4, 10, 3, 0, 4, 4, 0 },
        { "negative page", 0, 4, -2, 4, 4, 4, 0, 1 },
        { "empty range", 0, 0, 1, 5, 0, 0, 0, 0 },
    };
    vertical.reset();
    for (const RangeCase& c : cases) {
        ControlScrollBar bar(form.get(), L"sbV", SKIN_CONTROL);
        journal.clear();
        bar.set_range(c.min, c.max);
        bar.set_page(c.page);
        bar.set_position(c.set_to);
        EXPECT_EQ(bar.get_scroll_position(), c.position) << c.what;
        EXPECT_EQ(bar.get_max(), c.now_max) << c.what;
        EXPECT_EQ(bar.get_page(), c.now_page) << c.what;
        EXPECT_EQ(scrolls(), c.scrolls) << c.what;
        // The same position again raises nothing.
        journal.clear();
        bar.set_position(c.set_to);
        EXPECT_EQ(scrolls(), 0u) << c.what;
    }
}

struct PartCase {
    const wchar_t* part;
    Point position;
    Point size;
    uint32_t colour;
};

// Range (0, 10), page 2, position 4 in a bar at (200, 60) of 20 x 110: 87 pixels of travel for a
// thumb of at least 3, 40% of it above the thumb, which grows by 20% of it.
TEST_F(ScrollBars, ThePartsAreLaidOutFromPositionRangeAndPage)
{
    vertical->set_range(0, 10);
    vertical->set_page(2);
    vertical->set_position(4);
    const PartCase cases[] = {
        { L"min", { 200, 60 }, { 20, 10 }, red },
        { L"space before", { 200, 70 }, { 20, 34 }, blue },
        { L"thumb", { 200, 104 }, { 20, 22 }, lime },
        { L"space after", { 200, 126 }, { 20, 34 }, blue },
        { L"max", { 200, 160 }, { 20, 10 }, red },
    };
    ControlScrollBarPart* parts[] = { &vertical->min_part(), &vertical->space_before_part(), &vertical->thumb_part(),
        &vertical->space_after_part(), &vertical->max_part() };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PartCase& c = cases[i];
        EXPECT_EQ(parts[i]->get_position(), c.position) << c.part;
        EXPECT_EQ(parts[i]->get_size(), c.size) << c.part;
        EXPECT_EQ(pixel(c.position + Point { 10, c.size.y / 2 }), c.colour) << c.part;
    }
    EXPECT_EQ(vertical->get_thumb_size(), (Point { 20, 22 }));
    // An empty range: the thumb fills the travel.
    vertical->set_range(0, 0);
    EXPECT_EQ(vertical->thumb_part().get_position(), (Point { 200, 70 }));
    EXPECT_EQ(vertical->thumb_part().get_size(), (Point { 20, 90 }));
}

// Both spaces come from one named template: global controls have no id, so they never collide.
TEST_F(ScrollBars, TheTwoSpacesShareTheirTemplateWithoutAnId)
{
    ControlScrollBarPart& before = vertical->space_before_part();
    ControlScrollBarPart& after = vertical->space_after_part();
    EXPECT_EQ(before.get_kind(), GLOBAL_CONTROL);
    EXPECT_TRUE(before.get_id().empty());
    EXPECT_TRUE(after.get_id().empty());
    EXPECT_EQ(before.get_template_name(), L"BarSpace");
    EXPECT_EQ(after.get_template_name(), L"BarSpace");
    EXPECT_FALSE(before.is_focusable());
}

// The minimum button steps at once, then nothing until 0.6 s, then once every 0.1 s until the
// position is pinned at the minimum, where further ticks raise nothing.
TEST_F(ScrollBars, AHeldButtonRepeatsAfterAPause)
{
    vertical->set_range(0, 10);
    vertical->set_page(1);
    vertical->set_position(5);
    journal.clear();
    press({ 210, 65 });
    EXPECT_EQ(vertical->get_scroll_position(), 4);
    driver::advance(599);
    EXPECT_EQ(vertical->get_scroll_position(), 4);
    const int expected[] = { 3, 2, 1, 0, 0, 0 };
    for (int position : expected) {
        driver::advance(100);
        EXPECT_EQ(vertical->get_scroll_position(), position);
    }
    EXPECT_EQ(scrolls(), 5u);
    release({ 210, 65 });
    // Released, the part's timer is gone: the clock moves nothing.
    journal.clear();
    vertical->set_position(5);
    driver::advance(1000);
    EXPECT_EQ(vertical->get_scroll_position(), 5);
    EXPECT_EQ(scrolls(), 1u);
}

struct StepCase {
    const char* what;
    Point at;
    int position;
};

// From position 4 of (0, 10) with page 2: the end buttons step by one, the spaces by a page, and a
// press on the thumb does not step.
TEST_F(ScrollBars, EachPartStepsByItsOwnAmount)
{
    vertical->set_range(0, 10);
    vertical->set_page(2);
    const StepCase cases[] = {
        { "min", { 210, 65 }, 3 },
        { "max", { 210, 165 }, 5 },
        { "space before", { 210, 80 }, 2 },
        { "space after", { 210, 150 }, 6 },
        { "thumb", { 210, 110 }, 4 },
    };
    for (const StepCase& c : cases) {
        vertical->set_position(4);
        journal.clear();
        press(c.at);
        EXPECT_EQ(vertical->get_scroll_position(), c.position) << c.what;
        EXPECT_EQ(scrolls(), c.position == 4 ? 0u : 1u) << c.what;
        release(c.at);
        EXPECT_TRUE(std::none_of(journal.begin(), journal.end(),
            [](const std::wstring& entry) { return entry.starts_with(L"logic click"); }))
            << "a part never clicks";
    }
}

// The thumb grabbed 5 pixels into it follows the stylus, and past either end gives min or
// max - page.
TEST_F(ScrollBars, TheThumbFollowsTheStylusAndStopsAtBothEnds)
{
    vertical->set_range(0, 10);
    vertical->set_page(2);
    vertical->set_position(4);
    press({ 205, 109 });
    // Its top-left at 29 of 87 pixels of travel: a third of the range.
    move({ 205, 104 });
    EXPECT_EQ(vertical->get_scroll_position(), 3);
    move({ 205, 400 });
    EXPECT_EQ(vertical->get_scroll_position(), 8);
    move({ 205, 0 });
    EXPECT_EQ(vertical->get_scroll_position(), 0);
    release({ 205, 0 });
    move({ 205, 300 });
    EXPECT_EQ(vertical->get_scroll_position(), 0);
}

// A horizontal bar lays out along x.
TEST_F(ScrollBars, AHorizontalBarLaysOutAlongX)
{
    ControlScrollBar horizontal(form.get(), L"sbH", SKIN_CONTROL);
    horizontal.set_range(0, 10);
    horizontal.set_page(2);
    horizontal.set_position(4);
    EXPECT_FALSE(horizontal.is_vertical());
    EXPECT_EQ(horizontal.get_min_button_size(), (Point { 10, 20 }));
    EXPECT_EQ(horizontal.thumb_part().get_position(), (Point { 64, 180 }));
    EXPECT_EQ(horizontal.thumb_part().get_size(), (Point { 22, 20 }));
    EXPECT_EQ(horizontal.max_part().get_position(), (Point { 120, 180 }));
    EXPECT_EQ(pixel({ 70, 190 }), lime);
}

// Too short for its parts, a bar shows and takes nothing: every part has zero size at the bar.
TEST_F(ScrollBars, ABarWithoutLengthHasNoPartToHit)
{
    vertical->set_rect({ 200, 60 }, { 20, 0 });
    for (ControlScrollBarPart* part : { &vertical->min_part(), &vertical->max_part(), &vertical->space_before_part(),
             &vertical->space_after_part(), &vertical->thumb_part() }) {
        EXPECT_EQ(part->get_position(), (Point { 200, 60 }));
        EXPECT_EQ(part->get_size(), (Point {}));
    }
    for (Point at : { Point { 0, 0 }, Point { 5, 5 }, Point { 205, 62 } })
        EXPECT_FALSE(form->hit_test(at)) << point_text(at);
    press({ 5, 5 });
    EXPECT_EQ(scrolls(), 0u);
}

TEST_F(ScrollBars, RangeAndPageInTheSkinAreReported)
{
    const size_t before = driver::message_boxes().size();
    ControlScrollBar ranged(form.get(), L"sbRanged", SKIN_CONTROL);
    const auto boxes = driver::message_boxes();
    ASSERT_EQ(boxes.size(), before + 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(boxes[before + i].caption, L"Unsupported");
    EXPECT_NE(boxes[before + 2].text.find(L"{Page}"), std::wstring::npos);
    EXPECT_EQ(ranged.get_min(), 0);
    EXPECT_EQ(ranged.get_max(), 0);
}

struct ContentCase {
    Point content;
    Point viewport;
    bool vertical;
    bool horizontal;
};

// The viewport of "area" is (22, 62) and 95 x 95; a vertical bar takes 12 of its width, a
// horizontal one 10 of its height.
TEST_F(ScrollBars, TheContentGetsTheBarsItNeeds)
{
    ControlScrollArea area(form.get(), L"area", SKIN_CONTROL);
    Control content(area.inner_container(), L"", PLAIN_CONTROL);
    const ContentCase cases[] = {
        { { 95, 95 }, { 95, 95 }, false, false },
        { { 95, 96 }, { 83, 85 }, true, true },
        // Wider: the horizontal bar makes it too short, so the vertical one comes too.
        { { 96, 95 }, { 83, 85 }, true, true },
        { { 96, 80 }, { 95, 85 }, false, true },
        { { 50, 200 }, { 83, 95 }, true, false },
    };
    for (const ContentCase& c : cases) {
        area.layout_content(content, c.content);
        EXPECT_EQ(content.get_position(), (Point { 22, 62 })) << point_text(c.content);
        EXPECT_EQ(content.get_size(), c.viewport) << point_text(c.content);
        EXPECT_EQ(area.get_viewport_size(), c.viewport);
        EXPECT_EQ(area.get_vertical_bar().get_visible(), c.vertical) << point_text(c.content);
        EXPECT_EQ(area.get_horizontal_bar().get_visible(), c.horizontal) << point_text(c.content);
    }
    area.place_bars();
    EXPECT_EQ(area.get_vertical_bar().get_position(), (Point { 106, 63 }));
    EXPECT_EQ(area.get_vertical_bar().get_size(), (Point { 10, 93 }));
    EXPECT_EQ(area.get_horizontal_bar().get_position(), (Point { 23, 158 }));
    EXPECT_EQ(area.get_horizontal_bar().get_size(), (Point { 81, 8 }));
    EXPECT_TRUE(area.get_vertical_bar().is_vertical());
    EXPECT_FALSE(area.get_horizontal_bar().is_vertical());
}

}
