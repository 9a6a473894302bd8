// What the edit field shows on a Pocket PC, with the test font: the caret is a one-pixel bar of the
// blue selection picture at the gap it stands in, blinking while the field has the focus; a
// selection is blue, extended by the caret at its end or missing its first pixel where the caret
// stands at its start; a text wider than the field scrolls so the caret stays inside, and comes
// back to the left edge as it gets shorter; a password character's widths place the caret. The
// pixels are read on the text area's top row, above the glyphs.
#include "EditFixture.h"

#include "host/testing/Clock.h"

#if !CONTROLS_TEST_SMARTPHONE

namespace {

namespace driver = cehost::testing;

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t blue = 0x0000FF;
constexpr int left_edge = 12;
constexpr int top_row = 42;
// The text area is 96 pixels wide; the caret's one pixel stays inside it.
constexpr int right_edge = left_edge + 96 - 1;

class EditPainting : public EditTest {
protected:
    void SetUp() override
    {
        driver::use_manual_clock(1000);
        start("pocketpc");
        other = std::make_unique<Probe>(form.get(), L"other", journal);
        form->set_active(true);
        form->set_focused(edit.get());
    }

    void TearDown() override
    {
        other.reset();
        EditTest::TearDown();
    }

    // The blue columns of the top row, as form x coordinates.
    std::vector<int> blue_columns()
    {
        EXPECT_TRUE(driver::run_until_idle());
        std::vector<int> columns;
        for (int x = 10; x < 110; ++x)
            if (pixel(x, top_row) == blue)
                columns.push_back(x);
        return columns;
    }

    std::vector<int> columns(int from, int to)
    {
        std::vector<int> result;
        for (int x = from; x < to; ++x)
            result.push_back(x);
        return result;
    }

    int gap_x(const std::wstring& prefix) const { return left_edge + width(prefix); }

    std::unique_ptr<Probe> other;
};

TEST_F(EditPainting, TheCaretStandsInItsGapAndBlinksWhileFocused)
{
    edit->set_text(L"ab");
    const int caret = gap_x(L"ab");
    EXPECT_EQ(blue_columns(), (std::vector<int> { caret }));
    EXPECT_EQ(pixel(caret, top_row + 8), blue) << "the bar is as high as the text area";
    ASSERT_TRUE(driver::advance(250));
    EXPECT_EQ(blue_columns(), std::vector<int> {}) << "off after a quarter second";
    ASSERT_TRUE(driver::advance(250));
    EXPECT_EQ(blue_columns(), (std::vector<int> { caret }));
    edit->set_selection(1, 1);
    EXPECT_EQ(blue_columns(), (std::vector<int> { gap_x(L"a") }));
    form->set_focused(other.get());
    EXPECT_EQ(blue_columns(), std::vector<int> {}) << "no caret without the focus";
    ASSERT_TRUE(driver::advance(250));
    EXPECT_EQ(blue_columns(), std::vector<int> {});
}

TEST_F(EditPainting, TheSelectionMeetsTheCaret)
{
    edit->set_text(L"hello");
    const int from = gap_x(L"h");
    const int to = gap_x(L"hell");
    edit->set_selection(1, 4);
    EXPECT_EQ(blue_columns(), columns(from, to + 1)) << "the caret extends a selection made rightwards";
    edit->set_selection(4, 1);
    EXPECT_EQ(blue_columns(), columns(from + 1, to)) << "the caret blinks off the first pixel";
    ASSERT_TRUE(driver::advance(250));
    EXPECT_EQ(blue_columns(), columns(from, to)) << "with the caret off the selection is whole";
    form->set_focused(other.get());
    EXPECT_EQ(blue_columns(), columns(from, to));
}

TEST_F(EditPainting, ALongTextScrollsToKeepTheCaretInside)
{
    const std::wstring text = L"abcdefghijklmnopqrstuvwxyz";
    ASSERT_GT(width(text), 96);
    edit->set_text(text);
    EXPECT_EQ(blue_columns(), (std::vector<int> { right_edge })) << "the caret at the end stays at the right edge";
    edit->on_key_down(KEY_HOME);
    EXPECT_EQ(blue_columns(), (std::vector<int> { left_edge }));
    edit->on_key_down(KEY_END);
    EXPECT_EQ(blue_columns(), (std::vector<int> { right_edge }));
    // Deleting pulls the text back until its start is at the left edge again.
    while (width(edit->get_text()) > 60)
        edit->on_key_down(KEY_BACKSPACE);
    EXPECT_EQ(blue_columns(), (std::vector<int> { gap_x(edit->get_text()) }));
    edit->on_key_down(KEY_HOME);
    EXPECT_EQ(blue_columns(), (std::vector<int> { left_edge }));
    // Scrolled, a point still finds its character.
    edit->set_text(L"");
    edit->set_text(text);
    ASSERT_EQ(blue_columns(), (std::vector<int> { right_edge }));
    const int scroll = right_edge - left_edge - width(text);
    EXPECT_EQ(edit->position_from_point({ left_edge + scroll + width(text.substr(0, 25)), 50 }), 25);
    edit->set_text(L"ab");
    ASSERT_EQ(blue_columns(), (std::vector<int> { gap_x(L"ab") }));
    EXPECT_EQ(edit->position_from_point({ 5, 50 }), 0) << "left of the text area";
    EXPECT_EQ(edit->position_from_point({ 100, 50 }), 2) << "right of the text";
}

// A point beyond the middle of a character lands after it.
TEST_F(EditPainting, APointFindsTheNearestGap)
{
    edit->set_text(L"WiW");
    ASSERT_FALSE(blue_columns().empty());
    const int w_right = gap_x(L"W");
    const int i_right = gap_x(L"Wi");
    const int w_middle = (left_edge + w_right) / 2;
    EXPECT_EQ(edit->position_from_point({ w_middle - 1, 50 }), 0);
    EXPECT_EQ(edit->position_from_point({ w_middle + 1, 50 }), 1);
    EXPECT_EQ(edit->position_from_point({ (w_right + i_right) / 2 + 1, 50 }), 2);
}

TEST_F(EditPainting, APasswordCharacterPlacesTheCaret)
{
    edit->set_text(L"iiii");
    edit->set_password_char(L'W');
    EXPECT_EQ(blue_columns(), (std::vector<int> { gap_x(L"WWWW") }));
    edit->set_selection(0, 1);
    EXPECT_EQ(blue_columns(), columns(left_edge, gap_x(L"W") + 1));
}

} // namespace

#endif
