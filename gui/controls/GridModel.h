#pragma once

#include "gui/controls/Forward.h"

// A cell of a grid by column and row; -1 where there is none.
struct GridCell {
    int column { -1 };
    int row { -1 };

    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// What a grid shows and how its rows answer the stylus and the keys. A grid inherits it virtually
// and implements the notifications and the two ensure_* operations; a concrete list inherits the
// grid and usually the GridSelection mixin, and supplies the counts, so one model object is shared
// by all of them and each calls the others' parts through it.
//
// The notifications are named apart from the control events: a grid is also a Control, and one
// override of a shared name (on_key_down, on_selection_changed) would stand for both, so the grid
// passing a key to its model would call itself.
//
// Rows are inserted and removed after a position: on_rows_inserted(p, n) adds rows p + 1 to p + n,
// on_rows_removed(p, n) takes those away.
class GridModel {
public:
    virtual ~GridModel() = default;

    virtual int row_count() const = 0;
    virtual int column_count() const = 0;
    virtual bool is_selected(int column, int row) const = 0;

    // Stylus input on the rows, with the cell under the stylus (column -1 or the row count outside
    // the columns or rows), the point relative to the cell and in the form, and the grid's painter.
    virtual void on_press(int column, int row, const Point& offset, const Point& where, Control* painter) = 0;
    virtual void on_drag(int column, int row, const Point& offset, const Point& where, Control* painter) = 0;
    virtual void on_release(int column, int row, const Point& offset, const Point& where, Control* painter) = 0;
    virtual void on_context_press(int column, int row, Control* painter) = 0;
    virtual void on_context_release(int column, int row, Control* painter) = 0;

    virtual void on_rows_inserted(int position, int count);
    virtual void on_rows_removed(int position, int count);

    virtual void set_highlighted(int column, int row) = 0;
    virtual bool is_highlighted(int column, int row) const = 0;
    virtual int get_highlighted_column() const = 0;
    virtual int get_highlighted_row() const = 0;
    virtual GridCell get_selected_cell() const = 0;

    // A navigation key; true when the model moved.
    virtual bool model_key_down(KeyCode key) = 0;
    virtual void model_selection_changed(int row) = 0;
    virtual void model_highlight_changed() = 0;

    virtual void ensure_column_visible(int column) = 0;
    virtual void ensure_row_visible(int row) = 0;
};
