#pragma once

#include "gui/controls/GridModel.h"

// Single-row selection and a highlighted cell for a grid's model: presses and drags select the
// row under the stylus, the navigation keys move the selection by one row or to either end, and
// inserted or removed rows keep the selected row on the same item. Selection and highlight compare
// rows only; the column arguments are ignored.
class GridSelection : public virtual GridModel {
public:
    // Stores any row, -1 and rows out of range included; a change is told through the model, and a
    // row in range is scrolled into view.
    void set_selected(int row);
    // Only a row in range.
    void select(int column, int row);
    int get_selected_row() const { return selected_row; }

    bool is_selected(int column, int row) const override;
    void on_press(int column, int row, const Point& offset, const Point& where, Control* painter) override;
    void on_drag(int column, int row, const Point& offset, const Point& where, Control* painter) override;
    void on_release(int column, int row, const Point& offset, const Point& where, Control* painter) override;
    void on_context_press(int column, int row, Control* painter) override;
    void on_context_release(int column, int row, Control* painter) override;
    void on_rows_inserted(int position, int count) override;
    void on_rows_removed(int position, int count) override;
    void set_highlighted(int column, int row) override;
    bool is_highlighted(int column, int row) const override;
    int get_highlighted_column() const override { return highlighted_column; }
    int get_highlighted_row() const override { return highlighted_row; }
    GridCell get_selected_cell() const override { return { -1, selected_row }; }
    // Up and Page Up, Down and Page Down move one row; Home and End go to either end. False at the
    // edges, so the key can move the form's focus instead.
    bool model_key_down(KeyCode key) override;

private:
    int highlighted_row { -1 };
    int highlighted_column { -1 };
    int selected_row { -1 };
};
