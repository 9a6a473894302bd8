/*
 * Keeps one selected row and one highlighted cell, and turns taps, drags and keys into moves of
 * them. Each change of the selection ends in set_selected, which stores the row before telling the
 * model, so a handler that asks back sees the new one. Taps and drags come through select and its
 * range check; keys and row changes call set_selected directly.
 */
#include "gui/controls/GridSelection.h"

#include "gui/runtime/DeviceFacts.h"

void GridSelection::set_selected(int row)
{
    // A drag within one row repeats the same row; stopping here keeps it from notifying each time.
    if (row == selected_row)
        return;
    selected_row = row;
    model_selection_changed(row);
    if (row >= 0 && row < row_count())
        ensure_row_visible(row);
}

void GridSelection::select(int, int row)
{
    if (row >= 0 && row < row_count())
        set_selected(row);
}

bool GridSelection::is_selected(int, int row) const { return row == selected_row; }

void GridSelection::on_press(int column, int row, const Point&, const Point&, Control*) { select(column, row); }

void GridSelection::on_drag(int column, int row, const Point&, const Point&, Control*) { select(column, row); }

void GridSelection::on_release(int, int, const Point&, const Point&, Control*) { }

void GridSelection::on_context_press(int column, int row, Control*) { select(column, row); }

void GridSelection::on_context_release(int, int, Control*) { }

void GridSelection::on_rows_inserted(int position, int count)
{
    // Rows go in after position: with row 5 selected, inserting 2 at 4 moves it to 7, at 5 leaves
    // it.
    if (position < selected_row)
        set_selected(selected_row + count);
}

void GridSelection::on_rows_removed(int position, int count)
{
    // Removing 3 after row 2 takes rows 3 to 5: a selected row 6 becomes 3, row 4 becomes -1, row
    // 2 stays.
    if (selected_row > position + count)
        set_selected(selected_row - count);
    else if (selected_row > position)
        set_selected(-1);
}

void GridSelection::set_highlighted(int column, int row)
{
    if (column == highlighted_column && row == highlighted_row)
        return;
    highlighted_column = column;
    highlighted_row = row;
    model_highlight_changed();
}

bool GridSelection::is_highlighted(int, int row) const { return row == highlighted_row; }

bool GridSelection::model_key_down(KeyCode key)
{
    const int count = row_count();
    if (count == 0)
        return false;
    switch (key) {
    case KEY_UP:
    case KEY_PAGE_UP:
        if (selected_row == 0)
            return false;
        set_selected(selected_row == -1 ? 0 : selected_row - 1);
        break;
    case KEY_DOWN:
    case KEY_PAGE_DOWN:
        // With nothing selected, -1 passes this test and the step below selects row 0.
        if (selected_row >= count - 1)
            return false;
        set_selected(selected_row + 1);
        break;
    case KEY_HOME:
        set_selected(0);
        break;
    case KEY_END:
        set_selected(count - 1);
        break;
    default:
        return false;
    }
    set_highlighted(0, -1);
    // Repeated because set_selected returns early on an unchanged row: Home on row 0 still scrolls
    // it into view.
    ensure_row_visible(selected_row);
    return true;
}
