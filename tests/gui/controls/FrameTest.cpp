// Text frames: where a text breaks into lines, what AutoSize measures, where one line sits between
// uneven borders, how lines that do not fit end, the disabled colour, and taps that go through.
#include "ButtonsFixture.h"

#include "gui/controls/ControlFrame.h"

#include <functional>

namespace {

class Frames : public Widgets {
protected:
    // Gives the frame a width (and keeps its height) in pixels.
    static void set_width(ControlFrame& frame, int width)
    {
        frame.set_design_rect(frame.get_design_position(), { width, frame.get_design_size().y });
    }

    // Whether some pixel of the control's rectangle has the colour.
    bool shows(const Control& control, uint32_t colour)
    {
        return count(control.get_position(), control.get_size(), colour) > 0;
    }
};

using Lines = std::vector<std::wstring>;

TEST_P(Frames, WrappedTextBreaksAtSpacesAndForcedBreaks)
{
    ControlFrame frame(form.get(), L"frame_wrap", SKIN_CONTROL);
    const Font& font = frame.get_font();
    ASSERT_GT(font.text_extent(L"one").x, 0);
    struct Case {
        const wchar_t* text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        { L"one two three", font.text_extent(L"one two").x, { L"one two", L"three" } },
        { L"one two three", font.text_extent(L"one two three").x, { L"one two three" } },
        { L"one\\ntwo", 1000, { L"one", L"two" } },
        { L"one\\n", 1000, { L"one", L"" } },
        { L"one two\n", 1000, { L"one two", L"" } },
        { L"one\ntwo", 1000, { L"one", L"two" } },
        { L"", 1000, { L"" } },
        { L"enormous", 5, { L"enormous" } },
        { L"enormous word", 5, { L"enormous", L"word" } },
        { L"one\u200Btwo", font.text_extent(L"one").x, { L"one", L"two" } },
    };
    for (const Case& c : cases) {
        set_width(frame, c.width);
        frame.set_text(c.text);
        EXPECT_EQ(frame.get_lines(), c.lines) << c.text;
        frame.set_text(L"-");
    }
}

TEST_P(Frames, WithoutWrapTheTextIsOneLineAsItStands)
{
    ControlFrame frame(form.get(), L"frame", SKIN_CONTROL);
    frame.set_text(L"one\ntwo\\nthree four");
    EXPECT_EQ(frame.get_lines(), (Lines { L"one\ntwo\\nthree four" }));
}

// With AutoSize the widest line and the lines' heights add to the borders (2, 2) and (3, 3);
// without it only the borders count, and the preferred size is then the design size.
TEST_P(Frames, AutoSizeMeasuresTheLines)
{
    ControlFrame measured(form.get(), L"frame_auto", SKIN_CONTROL);
    set_width(measured, 1000);
    measured.set_text(L"ab\\nabcdef");
    const Point short_line = measured.get_font().text_extent(L"ab");
    const Point long_line = measured.get_font().text_extent(L"abcdef");
    const Point borders = scaled({ 5, 5 });
    EXPECT_EQ(measured.get_text_size(), (Point { long_line.x + borders.x, short_line.y + long_line.y + borders.y }));

    ControlFrame plain(form.get(), L"frame_wrap", SKIN_CONTROL);
    plain.set_text(L"ab\\nabcdef");
    EXPECT_EQ(plain.get_text_size(), (Point {}));
    EXPECT_EQ(plain.preferred_size(), plain.get_design_size());
}

// Borders 4 (top) and 10 (bottom) with VCENTER: the box starts at the frame's top and is 6 pixels
// shorter, so the line shows as in a frame without borders of that height.
TEST_P(Frames, OneCentredLineUsesTheSmallerBorderOnBothSides)
{
    ControlFrame centred(form.get(), L"frame_centred", SKIN_CONTROL);
    ControlFrame reference(form.get(), L"frame", SKIN_CONTROL);
    reference.set_design_rect(reference.get_design_position(), centred.get_size() - scaled({ 0, 6 }));
    const Ink shown = ink(centred.get_position(), centred.get_size(), white);
    const Ink expected = ink(reference.get_position(), reference.get_size(), white);
    ASSERT_TRUE(shown.any());
    EXPECT_EQ(shown.min - centred.get_position(), expected.min - reference.get_position());
    EXPECT_EQ(shown.max - centred.get_position(), expected.max - reference.get_position());
}

// Room for three lines but one pixel: without Ellipsis the third line is not drawn at all; with it
// an ellipsis is drawn there, cut at the frame's bottom.
TEST_P(Frames, ALineThatDoesNotFitEndsTheText)
{
    ControlFrame plain(form.get(), L"frame_wrap", SKIN_CONTROL);
    ControlFrame shortened(form.get(), L"frame_lines", SKIN_CONTROL);
    const int line = plain.get_font().text_extent(L"one").y;
    for (ControlFrame* frame : { &plain, &shortened })
        frame->set_design_rect(frame->get_design_position(), { frame->get_size().x, 3 * line - 1 });

    plain.set_text(L"one\\ntwo");
    const Ink two_lines = ink(plain.get_position(), plain.get_size(), white);
    plain.set_text(L"one\\ntwo\\nthree\\nfour");
    const Ink four_lines = ink(plain.get_position(), plain.get_size(), white);
    ASSERT_TRUE(two_lines.any());
    EXPECT_EQ(four_lines.min, two_lines.min);
    EXPECT_EQ(four_lines.max, two_lines.max);

    shortened.set_text(L"one\\ntwo\\nthree\\nfour");
    const Point top = shortened.get_position();
    const Ink below = ink(top + Point { 0, 2 * line }, shortened.get_size() - Point { 0, 2 * line }, white);
    ASSERT_TRUE(below.any());
    EXPECT_LT(below.max.x - top.x, shortened.get_font().text_extent(L"\u2026").x + 1);
}

// The frame's text is blue; disabled it is opaque black, the skin having no "Disabled" colour.
TEST_P(Frames, ADisabledFrameUsesTheDisabledColour)
{
    ControlFrame frame(form.get(), L"frame", SKIN_CONTROL);
    EXPECT_TRUE(shows(frame, blue));
    EXPECT_FALSE(shows(frame, 0x000000));
    frame.set_enabled(false);
    EXPECT_FALSE(shows(frame, blue));
    EXPECT_TRUE(shows(frame, 0x000000));
}

TEST_P(Frames, TapsGoToWhatLiesBeneath)
{
    Probe beneath(form.get(), L"after", journal);
    ControlFrame frame(form.get(), L"frame", SKIN_CONTROL);
    beneath.set_design_rect(frame.get_design_position(), frame.get_design_size());
    frame.set_z_order(1);
    EXPECT_FALSE(frame.is_focusable());
    journal.clear();
    form->on_primary_down(centre(frame), false);
    form->on_primary_up(centre(frame), false);
    EXPECT_EQ(journal,
        (Journal { L"after enter", L"after focus_gained", L"after primary_down " + point_text(centre(frame)),
            L"after primary_up " + point_text(centre(frame)) }));
}

WIDGET_SCALES(Frames);

} // namespace
