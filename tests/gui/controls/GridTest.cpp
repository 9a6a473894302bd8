// The grid: column edges from widths and shares, the bars it drives, the rows and highlight it
// paints after scrolling (pixels), taps mapped to cells and header clicks, the key actions through
// its model, Enter held for the context action on the manual clock, the wheel, selection across
// inserted and removed rows, rows without height, and the fatal report of a stale column count.
#include "WidgetsFixture.h"

#include "gui/controls/ControlGrid.h"
#include "gui/controls/ControlScrollBar.h"
#include "gui/controls/ControlSlider.h"
#include "gui/controls/GridSelection.h"
#include "gui/graphics/Canvas.h"
#include "host/testing/Clock.h"

#include <functional>
#include <optional>

namespace {

namespace driver = cehost::testing;

// A list of `rows` rows whose cells paint their row, column and state as a colour: red 10 * row +
// 5, green 64 * column, blue 128 when selected plus 64 when highlighted. Headers paint white.
class TestGrid : public ControlGrid, public GridSelection {
public:
    TestGrid(Container* owner, Journal& journal)
        : ControlGrid(owner, L"grid", SKIN_CONTROL)
        , journal(journal)
    {
    }

    int row_count() const override { return rows; }
    int column_count() const override { return static_cast<int>(widths.size()); }
    int column_width(int column) const override { return widths[column]; }
    int row_height(int row) const override { return height ? *height : ControlGrid::row_height(row); }
    int header_height() const override { return header; }
    int row_indent(int) const override { return indent; }

    void draw_cell(int column, int row, Canvas& canvas, const Point& top_left, const Point& size, bool selected,
        bool highlighted) override
    {
        const Color colour { static_cast<uint8_t>(10 * row + 5), static_cast<uint8_t>(64 * column),
            static_cast<uint8_t>((selected ? 128 : 0) | (highlighted ? 64 : 0)), 255 };
        canvas.fill(top_left, size, colour);
    }
    void draw_header_cell(int, Canvas& canvas, const Point& top_left, const Point& size) override
    {
        canvas.fill(top_left, size, { 255, 255, 255, 255 });
    }
    void on_release(int column, int row, const Point& offset, const Point& where, Control* painter) override
    {
        journal.push_back(L"model release " + std::to_wstring(column) + L"," + std::to_wstring(row));
        GridSelection::on_release(column, row, offset, where, painter);
    }
    void on_indent_press(const CellClick& cell) override { journal.push_back(L"indent " + cell_text(cell)); }

    // An in-place editor over a cell, as a list that edits its cells would attach one.
    void attach_editor(Control& control, int column, int row)
    {
        editor = &control;
        editor_column = column;
        editor_row = row;
        refresh();
    }

    int rows { 10 };
    std::vector<int> widths { -1, -1, -1 };
    std::optional<int> height;
    int header { 0 };
    int indent { 0 };

private:
    Journal& journal;
};

// The player's file list takes some keys itself and passes the rest to the grid, which passes them
// to its model: the model's key operation has a name of its own, so this cannot call itself.
class KeyedList : public TestGrid {
public:
    using TestGrid::TestGrid;

    bool on_key_down(KeyCode key) override
    {
        if (key != KEY_LEFT)
            return ControlGrid::on_key_down(key);
        ++lefts;
        return true;
    }

    int lefts { 0 };
};

uint32_t cell_colour(int row, int column, bool selected = false, bool highlighted = false)
{
    return static_cast<uint32_t>(10 * row + 5) << 16 | static_cast<uint32_t>(64 * column) << 8
        | (selected ? 128u : 0u) | (highlighted ? 64u : 0u);
}

// "grid" lies at (10, 60), 200 x 120, rows 20 high; with ten rows the vertical bar (20 wide) leaves
// a viewport of 180 x 120, three columns of 60 and a page of six rows.
class Grids : public WidgetsTest {
protected:
    void SetUp() override
    {
        driver::use_manual_clock(0);
        start();
        grid = std::make_unique<TestGrid>(form.get(), journal);
        grid->refresh();
        driver::run_until_idle();
        journal.clear();
    }

    void TearDown() override
    {
        grid.reset();
        WidgetsTest::TearDown();
    }

    // The middle of a visible cell, by its place in the viewport.
    static Point slot(int column, int visible_row) { return { 10 + 60 * column + 30, 60 + 20 * visible_row + 10 }; }

    void tap(Point at)
    {
        const Point screen = screen_point(at);
        driver::tap(screen.x, screen.y);
        driver::run_until_idle();
    }

    // Keys reach a Pocket PC form's controls through its own message loop: the steps run inside
    // it, then the form closes.
    void run_modal(std::vector<std::function<void()>> steps)
    {
        steps.push_back([this] { form->close(); });
        driver::run_when_idle(steps);
        form->do_modal();
        EXPECT_FALSE(driver::idle_budget_exhausted());
    }

    Journal only(const std::wstring& what) const
    {
        Journal kept;
        for (const std::wstring& entry : journal)
            if (entry.find(what) != std::wstring::npos)
                kept.push_back(entry);
        return kept;
    }

    std::unique_ptr<TestGrid> grid;
};

TEST_F(Grids, TheRowsHighlightAndSelectionShowAfterScrolling)
{
    ASSERT_EQ(grid->get_viewport_size(), (Point { 180, 120 }));
    ASSERT_EQ(grid->get_vertical_bar().get_page(), 6);
    EXPECT_EQ(pixel(slot(0, 0)), cell_colour(0, 0));
    grid->get_vertical_bar().set_position(3);
    EXPECT_EQ(only(L"scroll"), (Journal { L"logic scroll GridV" }));
    EXPECT_EQ(pixel(slot(0, 0)), cell_colour(3, 0));
    EXPECT_EQ(pixel(slot(2, 5)), cell_colour(8, 2));
    // The bar beside the rows: its thumb at a third of the travel.
    EXPECT_EQ(pixel({ 200, 65 }), red);

    const Point on = screen_point(slot(1, 1));
    driver::pointer_down(on.x, on.y);
    driver::pointer_move(on.x + 1, on.y);
    driver::pointer_up(on.x + 1, on.y);
    driver::run_until_idle();
    EXPECT_EQ(grid->get_selected_row(), 4);
    EXPECT_EQ(grid->get_highlighted_row(), 4);
    EXPECT_EQ(grid->get_highlighted_column(), 1);
    EXPECT_EQ(pixel(slot(1, 1)), cell_colour(4, 1, true, true));
    EXPECT_EQ(pixel(slot(0, 2)), cell_colour(5, 0));
    EXPECT_EQ(only(L"grid"), (Journal { L"logic selection_changed grid", L"logic highlight_changed grid",
                                 L"logic item_click 1,4 at 31,10 101,90 grid" }));

    // A key moves the selection through the model and puts the highlight at (0, -1); End scrolls
    // the last row into view at the bottom.
    journal.clear();
    run_modal({
        [] { driver::press_key(VK_DOWN); },
        [&] {
            EXPECT_EQ(grid->get_selected_row(), 5);
            EXPECT_EQ(pixel(slot(1, 2)), cell_colour(5, 1, true));
            EXPECT_EQ(pixel(slot(1, 1)), cell_colour(4, 1));
            EXPECT_EQ(only(L"changed"), (Journal { L"logic selection_changed grid", L"logic highlight_changed grid" }));
            driver::press_key(VK_END);
        },
        [&] {
            EXPECT_EQ(grid->first_row(), 4);
            EXPECT_EQ(pixel(slot(0, 0)), cell_colour(4, 0));
            EXPECT_EQ(pixel(slot(2, 5)), cell_colour(9, 2, true));
        },
    });
}

struct ShareCase {
    std::vector<int> widths;
    int width;
    std::vector<int> offsets;
    bool horizontal_bar;
};

TEST_F(Grids, ColumnsShareWhatTheFixedWidthsLeave)
{
    const ShareCase cases[] = {
        { { 100, -1, -3 }, 300, { 0, 100, 150, 300 }, false },
        { { -1, -1, -1 }, 180, { 0, 60, 120, 180 }, false },
        { { -2, -1 }, 100, { 0, 66, 100 }, false },
        { { 50, 60 }, 300, { 0, 50, 110 }, false },
        // Nothing left for the shares: they get nothing, and the fixed width scrolls.
        { {}, 100, { 0 }, false },
        { { 250, -1, -1 }, 200, { 0, 250, 250, 250 }, true },
    };
    grid->rows = 0;
    for (const ShareCase& c : cases) {
        grid->widths = c.widths;
        grid->set_rect({ 10, 60 }, { c.width, 100 });
        EXPECT_EQ(grid->get_column_offsets(), c.offsets) << c.width;
        EXPECT_EQ(grid->get_horizontal_bar().get_visible(), c.horizontal_bar) << c.width;
        EXPECT_FALSE(grid->get_vertical_bar().get_visible());
    }
    EXPECT_EQ(grid->get_horizontal_bar().get_max(), 250);
    EXPECT_EQ(grid->get_horizontal_bar().get_page(), 200);
}

// A hundred rows of 40 in a viewport 200 high: a page of five.
TEST_F(Grids, EnsureRowVisibleScrollsByTheLeastThatShowsTheRow)
{
    grid->rows = 100;
    grid->height = 40;
    grid->set_rect({ 10, 40 }, { 200, 200 });
    ASSERT_EQ(grid->get_vertical_bar().get_page(), 5);
    grid->ensure_row_visible(7);
    EXPECT_EQ(grid->first_row(), 3);
    grid->ensure_row_visible(5);
    EXPECT_EQ(grid->first_row(), 3);
    grid->ensure_row_visible(2);
    EXPECT_EQ(grid->first_row(), 2);
}

struct TapCase {
    Point at;
    const wchar_t* click;
};

// Columns 50 and 60 under a header of 10, four rows: no bar, a viewport 200 x 120.
TEST_F(Grids, ATapIsMappedToItsCellOrHeader)
{
    grid->widths = { 50, 60 };
    grid->header = 10;
    grid->rows = 4;
    grid->refresh();
    const TapCase cases[] = {
        { { 15, 75 }, L"logic item_click 0,0 at 5,5 15,75 grid" },
        { { 70, 95 }, L"logic item_click 1,1 at 10,5 70,95 grid" },
        // Right of the columns: column -1; below the last row: the row count.
        { { 150, 95 }, L"logic item_click -1,1 at 0,5 150,95 grid" },
        { { 15, 160 }, L"logic item_click 0,4 at 5,0 15,160 grid" },
        { { 15, 65 }, L"logic header_click 0 at 5,-5 15,65 grid" },
    };
    for (const TapCase& c : cases) {
        journal.clear();
        tap(c.at);
        EXPECT_EQ(only(L"_click"), (Journal { c.click })) << point_text(c.at);
    }
    // A press in the header released on a row raises nothing; a press on a row released outside
    // the grid is released in the model but clicks nothing.
    journal.clear();
    Point from = screen_point({ 15, 65 });
    Point to = screen_point({ 15, 95 });
    driver::pointer_down(from.x, from.y);
    driver::pointer_up(to.x, to.y);
    from = screen_point({ 70, 115 });
    to = screen_point({ 70, 250 });
    driver::pointer_down(from.x, from.y);
    driver::pointer_up(to.x, to.y);
    driver::run_until_idle();
    EXPECT_EQ(only(L"click"), Journal {});
    EXPECT_EQ(only(L"model"), (Journal { L"model release 1,4" }));
    EXPECT_EQ(grid->get_selected_row(), 2);
}

TEST_F(Grids, APressInTheIndentGoesToTheIndentAlone)
{
    grid->indent = 8;
    tap({ 15, 70 });
    EXPECT_EQ(only(L"indent"), (Journal { L"indent 0,0 at 5,10 15,70" }));
    EXPECT_EQ(only(L"click"), Journal {});
    EXPECT_EQ(grid->get_selected_row(), -1);
}

// Enter released before half a second does nothing; held that long it opens one context action, a
// fifth into the viewport without a selection, else at the selected row. The context key acts at
// once.
TEST_F(Grids, EnterHeldOpensTheContextAction)
{
    form->set_focused(grid.get());
    run_modal({
        [] { driver::key_down(VK_RETURN); },
        [] {
            driver::advance(400);
            driver::key_up(VK_RETURN);
        },
        [&] {
            driver::advance(1000);
            EXPECT_EQ(only(L"context"), Journal {});
            driver::key_down(VK_RETURN);
        },
        [&] {
            driver::advance(500);
            EXPECT_EQ(only(L"context"), (Journal { L"logic item_context_click -1,-1 at 0,10 46,94 grid" }));
            driver::key_up(VK_RETURN);
        },
        [&] {
            journal.clear();
            grid->set_selected(2);
            driver::press_key(VK_APPS);
        },
        [&] { EXPECT_EQ(only(L"context"), (Journal { L"logic item_context_click -1,2 at 0,10 46,110 grid" })); },
    });
}

TEST_F(Grids, TheWheelMovesThreeRowsWithinTheRange)
{
    const int amounts[] = { -1, -1, 2, 1 };
    const int firsts[] = { 3, 4, 0, 0 };
    for (size_t i = 0; i < std::size(amounts); ++i) {
        form->on_wheel(slot(1, 2), amounts[i]);
        EXPECT_EQ(grid->first_row(), firsts[i]) << i;
    }
    // The highlight follows the point over the rows after the move.
    EXPECT_EQ(grid->get_highlighted_row(), 2);
    EXPECT_EQ(grid->get_highlighted_column(), 1);
}

// Selected row 3; two rows come after row 1, then rows 5 and 6 go (after row 4).
TEST_F(Grids, TheSelectionStaysWithItsRowAsRowsComeAndGo)
{
    tap(slot(0, 3));
    ASSERT_EQ(grid->get_selected_row(), 3);
    grid->rows = 12;
    grid->on_rows_inserted(1, 2);
    grid->refresh();
    EXPECT_EQ(grid->get_selected_row(), 5);
    EXPECT_EQ(pixel(slot(0, 5)), cell_colour(5, 0, true));
    EXPECT_EQ(pixel(slot(0, 3)), cell_colour(3, 0));
    grid->rows = 10;
    grid->on_rows_removed(4, 2);
    grid->refresh();
    EXPECT_EQ(grid->get_selected_row(), -1);
    EXPECT_EQ(pixel(slot(0, 5)), cell_colour(5, 0));
}

// Rows without height: nothing to draw and no row to hit, and no division by their height.
TEST_F(Grids, RowsWithoutHeightCannotBeHit)
{
    for (int height : { 0, -20 }) {
        grid->height = height;
        grid->refresh();
        journal.clear();
        // Apart enough not to make a double tap.
        driver::advance(1000);
        tap(slot(0, 1));
        EXPECT_EQ(only(L"_click"), (Journal { L"logic item_click 0,10 at 30,0 40,90 grid" })) << height;
        EXPECT_EQ(grid->get_selected_row(), -1);
        // The grid's own background where the rows were.
        EXPECT_EQ(pixel(slot(0, 1)), yellow) << height;
    }
}

// Cells of a column outside the grid have offset and width 0; a popup position stays below the
// header, even where the viewport is shorter than two headers.
TEST_F(Grids, CellGeometryStaysInsideTheGrid)
{
    grid->get_vertical_bar().set_position(2);
    EXPECT_EQ(grid->get_cell_position(1, 3), (Point { 70, 80 }));
    EXPECT_EQ(grid->get_cell_size(1, 3), (Point { 60, 20 }));
    for (int column : { -1, 3, 100 }) {
        EXPECT_EQ(grid->get_cell_position(column, 3), (Point { 10, 80 })) << column;
        EXPECT_EQ(grid->get_cell_size(column, 3), (Point { 0, 20 })) << column;
    }
    Point top_left;
    Point size;
    grid->cell_rect(5, 30, top_left, size);
    EXPECT_EQ(top_left, (Point { 190, 180 }));
    EXPECT_EQ(size, (Point { 0, 20 }));
    grid->header = 70;
    grid->refresh();
    for (int row : { 0, 2, 30 }) {
        grid->cell_rect(1, row, top_left, size);
        EXPECT_EQ(top_left.y, 60 + 70) << row;
    }
}

TEST_F(Grids, AListTakingSomeKeysPassesTheRestThroughTheGridToItsModel)
{
    grid.reset();
    KeyedList list(form.get(), journal);
    list.refresh();
    EXPECT_TRUE(list.on_key_down(KEY_DOWN));
    EXPECT_EQ(list.get_selected_row(), 0);
    EXPECT_TRUE(list.on_key_down(KEY_LEFT));
    EXPECT_EQ(list.lefts, 1);
    EXPECT_FALSE(list.on_key_down(KEY_UP)) << "on the first row the key is left to the form";
    EXPECT_TRUE(list.on_key_down(KEY_END));
    EXPECT_EQ(list.get_selected_row(), 9);
    EXPECT_EQ(list.first_row(), 4);
}

// With gestures, a hold on a row is a context press: it selects the row and clicks it.
TEST_F(Grids, AHoldOnARowIsAContextClick)
{
    grid->set_gestures(true);
    EXPECT_TRUE(form->has_gestures_at(slot(1, 2)));
    const Point at = screen_point(slot(1, 2));
    driver::hold(at.x, at.y, 2000);
    driver::run_until_idle();
    EXPECT_EQ(grid->get_selected_row(), 2);
    EXPECT_EQ(only(L"click"), (Journal { L"logic item_context_click 1,2 at 30,10 100,110 grid" }));
}

struct ContextCase {
    Point down;
    Point up;
    const wchar_t* click;
};

// Context presses count only on the rows; where the release lands decides the event, so a press
// on a row let go over the header is a header context click.
TEST_F(Grids, AContextPressOnARowIsClickedWhereItIsReleased)
{
    grid->header = 10;
    grid->refresh();
    const ContextCase cases[] = {
        { { 40, 95 }, { 100, 95 }, L"logic item_context_click 1,1 at 30,5 100,95 grid" },
        { { 40, 95 }, { 100, 65 }, L"logic header_context_click 1 at 30,-5 100,65 grid" },
        { { 40, 65 }, { 40, 95 }, nullptr },
        { { 40, 95 }, { 40, 250 }, nullptr },
    };
    for (const ContextCase& c : cases) {
        journal.clear();
        form->on_context_down(c.down, false);
        form->on_context_up(c.up, false);
        EXPECT_EQ(only(L"context_click"), c.click ? Journal { c.click } : Journal {}) << point_text(c.down);
    }
    EXPECT_EQ(grid->get_selected_row(), 1);
}

// An editor is placed over its cell, scrolled into view, and closed by Enter (committed), Escape
// or a press beside it; each close is told with the cell.
TEST_F(Grids, AnEditorSitsOnItsCellUntilAKeyOrPressClosesIt)
{
    grid->widths = { 50, 60 };
    Control editor(grid->inner_container(), L"", PLAIN_CONTROL);
    grid->attach_editor(editor, 1, 8);
    EXPECT_EQ(grid->first_row(), 3);
    EXPECT_EQ(editor.get_position(), (Point { 60, 160 }));
    EXPECT_EQ(editor.get_size(), (Point { 60, 20 }));
    EXPECT_TRUE(editor.get_visible());
    grid->on_key_down(KEY_DOWN);
    EXPECT_EQ(grid->get_selected_row(), -1) << "keys go to the editor's Container, not to the model";
    EXPECT_TRUE(grid->on_key_down(KEY_ENTER));
    EXPECT_FALSE(editor.get_visible());
    grid->attach_editor(editor, 0, 4);
    EXPECT_TRUE(grid->on_key_down(KEY_ESCAPE));
    grid->attach_editor(editor, 0, 4);
    form->on_primary_down(editor.get_position() + Point { 2, 2 }, false);
    form->on_primary_up(editor.get_position() + Point { 2, 2 }, false);
    form->on_primary_down({ 150, 70 }, false);
    form->on_primary_up({ 150, 70 }, false);
    EXPECT_EQ(only(L"cell_edited"),
        (Journal { L"logic cell_edited 1,8 committed grid", L"logic cell_edited 0,4 grid",
            L"logic cell_edited 0,4 committed grid" }));
    EXPECT_EQ(grid->get_selected_row(), 3);
}

// A new skin reloads the form's controls: what it leaves out takes the default, not the value read
// before, and the form lays the controls out again.
TEST_F(Grids, ANewSkinReloadsSlidersBarsAndGrids)
{
    ControlSlider slider(form.get(), L"pb1", SKIN_CONTROL);
    ControlScrollBar bar(form.get(), L"sbV", SKIN_CONTROL);
    // Out of the slider's way.
    grid->set_visible(false);
    slider.set_position(0.5);
    ASSERT_EQ(pixel({ 65, 85 }), red);
    properties->load_skin(L"\\widgets-reloaded.skin", screen, work_area);
    EXPECT_EQ(slider.get_orientation(), ControlSlider::LEFT);
    EXPECT_EQ(slider.get_track_size(), 30);
    EXPECT_EQ(pixel({ 65, 85 }), blue) << "the thumb's picture is gone";
    EXPECT_FALSE(bar.is_vertical());
    EXPECT_EQ(bar.get_min_button_size(), (Point { 5, 20 }));
    EXPECT_EQ(bar.get_position(), (Point { 20, 200 }));
    EXPECT_EQ(grid->row_height(0), 40);
    EXPECT_EQ(grid->get_vertical_bar().get_page(), 3);
}

using GridsDeath = Grids;

TEST_F(GridsDeath, AColumnCountChangedWithoutRefreshIsFatalAtTheNextPaint)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            grid->widths.push_back(-1);
            grid->invalidate();
            driver::run_until_idle();
        },
        "Number of items in grid grid had changed, but no refresh was called");
}

}
