// Sliders: the point-to-position conversion of the four orientations, what each paints on either
// side of its thumb, drags that only ask the owner to move (through the host's stylus), and the
// position's clamp.
#include "WidgetsFixture.h"

#include "gui/controls/ControlSlider.h"
#include "gui/forms/FormImpl.h"

#include <cmath>
#include <limits>

namespace {

namespace driver = cehost::testing;

class Sliders : public WidgetsTest {
protected:
    void SetUp() override
    {
        start();
        for (const wchar_t* id : { L"pb0", L"pb1", L"pb2", L"pb3", L"pbFull", L"pbOdd" })
            sliders.push_back(std::make_unique<ControlSlider>(form.get(), id, SKIN_CONTROL));
        driver::run_until_idle();
        journal.clear();
    }

    void TearDown() override
    {
        sliders.clear();
        WidgetsTest::TearDown();
    }

    ControlSlider& slider(int index) { return *sliders[index]; }

    std::vector<std::unique_ptr<ControlSlider>> sliders;
};

struct PointCase {
    int slider;
    Point point;
    double position;
};

// pb3 (left to right) and pb1 (right to left) lie at x 20 to 120, pb0 (top down) and pb2 (bottom
// up) at y 60 to 160; the thumb is 20 long, so 80 pixels of travel, measured at the thumb's centre.
TEST_F(Sliders, APointGivesThePositionThatCentresTheThumbOnIt)
{
    const PointCase cases[] = {
        { 3, { 30, 65 }, 0.0 },
        { 3, { 70, 65 }, 0.5 },
        { 3, { 50, 0 }, 0.25 },
        { 3, { 10, 65 }, 0.0 },
        { 3, { 200, 65 }, 1.0 },
        { 1, { 110, 85 }, 0.0 },
        { 1, { 50, 85 }, 0.75 },
        { 1, { 0, 85 }, 1.0 },
        { 0, { 135, 70 }, 0.0 },
        { 0, { 0, 90 }, 0.25 },
        { 0, { 135, 150 }, 1.0 },
        { 2, { 165, 150 }, 0.0 },
        { 2, { 165, 90 }, 0.75 },
        { 2, { 165, 300 }, 0.0 },
        // No travel, or no orientation: always 0.
        { 4, { 20, 105 }, 0.0 },
        { 4, { 119, 105 }, 0.0 },
        { 5, { 100, 125 }, 0.0 },
    };
    for (const PointCase& c : cases)
        EXPECT_DOUBLE_EQ(slider(c.slider).position_from_point(c.point), c.position)
            << "slider " << c.slider << " at " << c.point.x << "," << c.point.y;
}

struct PaintCase {
    int slider;
    // Along the axis from the control's left or top edge: progress, thumb, background at 5, 25,
    // 50, 70, 90 pixels.
    uint32_t colours[5];
};

// At 0.25 the part between the position-0 end and the thumb shows Progress, the rest Background.
TEST_F(Sliders, EachOrientationPaintsProgressFromItsStartToTheThumb)
{
    const PaintCase cases[] = {
        { 3, { lime, red, blue, blue, blue } },
        { 1, { blue, blue, blue, red, lime } },
        { 0, { lime, red, blue, blue, blue } },
        { 2, { blue, blue, blue, red, lime } },
    };
    for (const PaintCase& c : cases) {
        ControlSlider& bar = slider(c.slider);
        bar.set_position(0.25);
        const bool horizontal = bar.get_size().x > bar.get_size().y;
        const int offsets[] = { 5, 25, 50, 70, 90 };
        for (int i = 0; i < 5; ++i) {
            const Point at = bar.get_position() + (horizontal ? Point { offsets[i], 5 } : Point { 5, offsets[i] });
            EXPECT_EQ(pixel(at), c.colours[i]) << "slider " << c.slider << " at " << offsets[i];
        }
    }
    // Disabled, the thumb is TrackDisabled; an orientation outside 0 to 3 draws only its background.
    slider(3).set_enabled(false);
    EXPECT_EQ(pixel({ 45, 65 }), yellow);
    slider(5).set_position(0.5);
    for (int x : { 25, 70, 115 })
        EXPECT_EQ(pixel({ x, 125 }), blue) << x;
}

struct DragCase {
    int slider;
    Point from;
    Point over;
    // Far outside the slider: the drag stays with it and clamps.
    Point outside;
    const wchar_t* positions[3];
};

// A drag asks the owner three times and moves nothing; the owner's set_position reports the change.
TEST_F(Sliders, ADragTellsTheOwnerWhereButLeavesThePosition)
{
    const DragCase cases[] = {
        { 3, { 30, 65 }, { 70, 62 }, { 235, 200 }, { L"0.000000", L"0.500000", L"1.000000" } },
        { 1, { 110, 85 }, { 50, 85 }, { 0, 85 }, { L"0.000000", L"0.750000", L"1.000000" } },
        { 0, { 135, 70 }, { 138, 90 }, { 135, 250 }, { L"0.000000", L"0.250000", L"1.000000" } },
        { 2, { 165, 150 }, { 165, 90 }, { 165, 40 }, { L"0.000000", L"0.750000", L"1.000000" } },
    };
    for (const DragCase& c : cases) {
        ControlSlider& bar = slider(c.slider);
        journal.clear();
        const Point from = screen_point(c.from);
        const Point over = screen_point(c.over);
        const Point outside = screen_point(c.outside);
        driver::pointer_down(from.x, from.y);
        driver::pointer_move(over.x, over.y);
        driver::pointer_move(outside.x, outside.y);
        driver::run_until_idle();
        EXPECT_TRUE(bar.is_dragging());
        driver::pointer_up(outside.x, outside.y);
        driver::run_until_idle();
        const std::wstring sender = L" " + bar.get_id();
        EXPECT_EQ(journal,
            (Journal { L"logic slider_drag " + std::wstring(c.positions[0]) + sender,
                L"logic slider_drag " + std::wstring(c.positions[1]) + sender,
                L"logic slider_drag " + std::wstring(c.positions[2]) + sender }))
            << "slider " << c.slider;
        EXPECT_FALSE(bar.is_dragging());
        EXPECT_EQ(bar.get_slider_position(), 0.0);
    }
    journal.clear();
    slider(3).set_position(0.5);
    EXPECT_EQ(journal, (Journal { L"logic changed pb3" }));
}

// The second press of a double tap starts no drag; a disabled slider takes no press at all.
TEST_F(Sliders, DoubleTapsSecondPressAndADisabledSliderRaiseNothing)
{
    const Point at = screen_point({ 70, 65 });
    driver::double_tap(at.x, at.y);
    driver::run_until_idle();
    EXPECT_EQ(journal, (Journal { L"logic slider_drag 0.500000 pb3" }));
    journal.clear();
    slider(3).set_enabled(false);
    driver::tap(at.x, at.y);
    driver::run_until_idle();
    EXPECT_TRUE(journal.empty());
}

struct PositionCase {
    double value;
    double stored;
    bool changed;
};

TEST_F(Sliders, SetPositionClampsAndReportsOnlyChanges)
{
    const PositionCase cases[] = {
        { 1.5, 1.0, true },
        { 1.0, 1.0, false },
        { -0.2, 0.0, true },
        { 0.3, 0.3, true },
        // NaN is no position: it is ignored, not stored.
        { std::numeric_limits<double>::quiet_NaN(), 0.3, false },
        { std::numeric_limits<double>::infinity(), 1.0, true },
    };
    ControlSlider& bar = slider(3);
    for (const PositionCase& c : cases) {
        journal.clear();
        bar.set_position(c.value);
        EXPECT_EQ(bar.get_slider_position(), c.stored) << c.value;
        EXPECT_EQ(journal.size(), c.changed ? 1u : 0u) << c.value;
    }
    bar.set_value(10, 20, 15);
    EXPECT_EQ(bar.get_slider_position(), 0.5);
    bar.set_value(5, 5, 7);
    EXPECT_EQ(bar.get_slider_position(), 0.0);
    journal.clear();
    bar.set_value(5, 5, 7);
    bar.set_value(0, std::numeric_limits<double>::quiet_NaN(), 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bar.get_slider_position(), 0.0);
    // The thumb is still painted at the position kept.
    EXPECT_EQ(pixel({ 25, 65 }), red);
}

// A change that draws the thumb and the fill where they were is reported but repaints nothing; a
// change of a pixel repaints. pb3 has 80 pixels of travel: 0.25 and 0.251 both put the thumb at 20.
TEST_F(Sliders, AChangeDrawnAlikeRepaintsNothing)
{
    ControlSlider& bar = slider(3);
    bar.set_position(0.25);
    driver::run_until_idle();
    FormImpl& impl = form->get_impl();
    ASSERT_EQ(impl.dirty_size(), (Point { 0, 0 }));
    journal.clear();
    bar.set_position(0.251);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(impl.dirty_size(), (Point { 0, 0 }));
    bar.set_position(0.27);
    EXPECT_EQ(impl.dirty_origin(), bar.get_position());
    EXPECT_EQ(impl.dirty_size(), bar.get_size());
    driver::run_until_idle();
    EXPECT_EQ(pixel({ 20 + 21 + 1, 65 }), red);
    EXPECT_EQ(pixel({ 20 + 21 + 19, 65 }), red);
    EXPECT_EQ(pixel({ 20 + 21 + 21, 65 }), blue);
}

}
