// The single-row selection of a grid's model: the navigation keys with their edges, presses and
// drags, the highlight, and the selected row kept on its item when rows come and go.
#include "gui/controls/GridSelection.h"
#include "gui/graphics/Point.h"
#include "gui/runtime/DeviceFacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A model of `rows` rows whose grid side journals what the selection tells it.
class Rows : public GridSelection {
public:
    explicit Rows(int rows)
        : rows(rows)
    {
    }

    int row_count() const override { return rows; }
    int column_count() const override { return 3; }
    void model_selection_changed(int row) override { told.push_back(L"selection " + std::to_wstring(row)); }
    void model_highlight_changed() override
    {
        told.push_back(L"highlight " + std::to_wstring(get_highlighted_column()) + L","
            + std::to_wstring(get_highlighted_row()));
    }
    void ensure_column_visible(int column) override { told.push_back(L"column " + std::to_wstring(column)); }
    void ensure_row_visible(int row) override { told.push_back(L"row " + std::to_wstring(row)); }

    int rows;
    std::vector<std::wstring> told;
};

struct KeyCase {
    int rows;
    int selected;
    KeyCode key;
    bool handled;
    int now_selected;
};

TEST(GridSelection, KeysMoveTheSelectionOneRowOrToAnEnd)
{
    const KeyCase cases[] = {
        { 10, 0, KEY_UP, false, 0 },
        { 10, -1, KEY_UP, true, 0 },
        { 10, 5, KEY_UP, true, 4 },
        { 10, 5, KEY_PAGE_UP, true, 4 },
        { 10, 0, KEY_PAGE_UP, false, 0 },
        { 10, 9, KEY_DOWN, false, 9 },
        { 10, -1, KEY_DOWN, true, 0 },
        { 10, 5, KEY_PAGE_DOWN, true, 6 },
        { 10, 9, KEY_PAGE_DOWN, false, 9 },
        { 10, 4, KEY_HOME, true, 0 },
        { 10, 4, KEY_END, true, 9 },
        { 10, 4, KEY_LEFT, false, 4 },
        { 10, 4, KEY_ENTER, false, 4 },
        { 0, -1, KEY_DOWN, false, -1 },
        { 0, -1, KEY_END, false, -1 },
    };
    for (const KeyCase& c : cases) {
        Rows model(c.rows);
        model.set_selected(c.selected);
        model.told.clear();
        EXPECT_EQ(model.model_key_down(c.key), c.handled) << c.rows << " rows, " << c.selected << ", key " << c.key;
        EXPECT_EQ(model.get_selected_row(), c.now_selected) << c.rows << " rows, " << c.selected << ", key " << c.key;
        EXPECT_EQ(model.get_selected_cell(), (GridCell { -1, c.now_selected }));
    }
}

// A key move is told, scrolled to, and leaves the highlight at (0, -1).
TEST(GridSelection, AKeyMoveTellsTheGridAndMovesTheHighlight)
{
    Rows model(10);
    model.set_highlighted(2, 7);
    model.told.clear();
    EXPECT_TRUE(model.model_key_down(KEY_END));
    EXPECT_EQ(model.told, (std::vector<std::wstring> { L"selection 9", L"row 9", L"highlight 0,-1", L"row 9" }));
    EXPECT_FALSE(model.is_highlighted(2, 7));
    EXPECT_EQ(model.get_highlighted_column(), 0);
    EXPECT_EQ(model.get_highlighted_row(), -1);
    model.told.clear();
    // Home from 0 changes nothing but still answers, puts the highlight back and scrolls.
    model.set_selected(0);
    model.told.clear();
    EXPECT_TRUE(model.model_key_down(KEY_HOME));
    EXPECT_EQ(model.told, (std::vector<std::wstring> { L"row 0" }));
}

TEST(GridSelection, PressesAndDragsSelectTheRowUnderTheStylus)
{
    Rows model(5);
    const Point none;
    model.on_press(1, 2, none, none, nullptr);
    EXPECT_TRUE(model.is_selected(0, 2)) << "the column plays no part";
    model.on_drag(2, 3, none, none, nullptr);
    model.on_drag(2, 4, none, none, nullptr);
    model.on_release(2, 1, none, none, nullptr);
    EXPECT_EQ(model.get_selected_row(), 4);
    // Below the last row (the row count) and above the first: nothing.
    model.on_press(0, 5, none, none, nullptr);
    model.on_context_press(0, -1, nullptr);
    EXPECT_EQ(model.get_selected_row(), 4);
    model.on_context_press(0, 1, nullptr);
    model.on_context_release(0, 3, nullptr);
    EXPECT_EQ(model.get_selected_row(), 1);
    EXPECT_EQ(model.told,
        (std::vector<std::wstring> {
            L"selection 2", L"row 2", L"selection 3", L"row 3", L"selection 4", L"row 4", L"selection 1", L"row 1" }));
}

// set_selected stores rows out of range too, but scrolls only to rows there are.
TEST(GridSelection, SetSelectedStoresAnyRowAndScrollsOnlyToRealOnes)
{
    Rows model(5);
    model.set_selected(7);
    model.set_selected(7);
    model.set_selected(-1);
    model.set_selected(4);
    EXPECT_EQ(model.told, (std::vector<std::wstring> { L"selection 7", L"selection -1", L"selection 4", L"row 4" }));
}

TEST(GridSelection, TheHighlightIsToldOnlyWhenItChanges)
{
    Rows model(5);
    model.set_highlighted(1, 3);
    model.set_highlighted(1, 3);
    model.set_highlighted(2, 3);
    model.set_highlighted(-1, -1);
    EXPECT_EQ(model.told, (std::vector<std::wstring> { L"highlight 1,3", L"highlight 2,3", L"highlight -1,-1" }));
    EXPECT_FALSE(model.is_highlighted(1, 3));
}

struct RowsChangedCase {
    bool inserted;
    int position;
    int count;
    int selected;
    int now_selected;
};

// Rows come and go after a position: p + 1 to p + n.
TEST(GridSelection, TheSelectionFollowsItsRowAcrossInsertedAndRemovedRows)
{
    const RowsChangedCase cases[] = {
        { true, 3, 2, 3, 3 },
        { true, 2, 2, 3, 5 },
        { true, 5, 2, 3, 3 },
        { true, 0, 4, -1, -1 },
        { false, 2, 3, 4, -1 },
        { false, 2, 3, 5, -1 },
        { false, 2, 3, 6, 3 },
        { false, 2, 3, 2, 2 },
        { false, 2, 3, 1, 1 },
        { false, 0, 2, -1, -1 },
    };
    for (const RowsChangedCase& c : cases) {
        Rows model(20);
        model.set_selected(c.selected);
        if (c.inserted)
            model.on_rows_inserted(c.position, c.count);
        else
            model.on_rows_removed(c.position, c.count);
        EXPECT_EQ(model.get_selected_row(), c.now_selected)
            << (c.inserted ? "inserted " : "removed ") << c.position << "+" << c.count << " with " << c.selected;
    }
}

}
