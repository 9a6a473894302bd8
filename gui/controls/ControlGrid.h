#pragma once

#include "gui/controls/ButtonAppearances.h"
#include "gui/controls/ControlScrollArea.h"
#include "gui/controls/GridEvents.h"
#include "gui/controls/GridModel.h"
#include "gui/runtime/Timer.h"

#include <vector>

// The skinned list and table: a scroll area whose content, the Painter, draws a header row and
// the visible rows cell by cell and turns the stylus into cells. The grid computes the column
// edges from fixed widths and proportional shares, drives its two bars from the row and column
// geometry, keeps rows and columns in view, raises item and header clicks, and opens a context
// action at the selected cell when Enter is held half a second (or at once on the context key).
//
// What the rows hold, which is selected and which highlighted is its model's (GridModel): a
// concrete list derives from the grid and, usually, GridSelection, supplies row_count,
// column_count and draw_cell, and calls refresh whenever its counts change.
class ControlGrid : public ControlScrollArea, public TimerCallback, public virtual GridModel {
public:
    // Does not lay out: the concrete list calls refresh when its rows are ready.
    ControlGrid(Container* owner, const std::wstring& id, ControlKind kind);
    ~ControlGrid() override;

    // Lays out with the current rectangle and repaints.
    void refresh();
    // The cell's top-left and size in form pixels, scrolled; a column outside the grid counts
    // with offset and width 0.
    Point get_cell_position(int column, int row) const;
    Point get_cell_size(int column, int row) const;
    // The visible part of a cell: its top-left and size.
    void cell_rect(int column, int row, Point& top_left, Point& size) const;
    // The context click at the selected cell, or a fifth into the viewport without one.
    void context_action();
    void close_editor(bool committed);

    // The first visible row and the pixels scrolled to the right.
    int first_row() const { return get_vertical_bar().get_scroll_position(); }
    int horizontal_offset() const { return get_horizontal_bar().get_scroll_position(); }
    const std::vector<int>& get_column_offsets() const { return column_offsets; }
    Control& get_painter() { return painter; }
    const StateAppearance& get_header_appearance() const { return header_normal; }

    // A scroll of one of the grid's bars repaints; the event climbs on.
    void on_scroll(Control* sender) override;
    void on_focus_lost() override;
    void set_gestures(bool value) override;
    void on_enabled_changed(bool enabled) override;
    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    bool hit_test(Point point) override;
    void on_primary_down(Point point, bool double_tap) override;
    void on_context_down(Point point, bool double_tap) override;
    void on_third_down(Point point, bool double_tap) override;
    // Enter arms the hold timer and stays unhandled; the context key acts at once; every other key
    // goes to the model.
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;
    void set_rect(Point position, Point size) override;
    void reload() override;

    virtual void draw_cell(int column, int row, Canvas& canvas, const Point& top_left, const Point& size, bool selected,
        bool highlighted)
        = 0;
    virtual void draw_header_cell(int column, Canvas& canvas, const Point& top_left, const Point& size);
    virtual void notify_item_click(const CellClick& cell);
    // Reserved: nothing calls them; they keep the operations after them in their places.
    virtual bool reserved_query_1();
    virtual void notify_item_context_click(const CellClick& cell);
    virtual bool reserved_query_2();
    virtual void notify_header_click(const HeaderClick& header);
    virtual void notify_header_context_click(const HeaderClick& header);
    virtual void notify_cell_edited(const CellEdit& edit);
    virtual bool reserved_query_3();
    // A press on the first column left of the row's indent.
    virtual void on_indent_press(const CellClick& cell);
    virtual int row_indent(int row) const;
    // "ItemHeight" for every row.
    virtual int row_height(int row) const;
    virtual int header_height() const;
    // A width in pixels, or a negative share of what the fixed widths leave.
    virtual int column_width(int column) const;
    virtual const StateAppearance& get_item_appearance(bool selected, bool highlighted) const;

    // The Enter hold expired.
    void on_timer(Timer& timer) override;
    using ControlScrollArea::on_timer;

    void model_selection_changed(int row) override;
    void model_highlight_changed() override;
    void ensure_column_visible(int column) override;
    void ensure_row_visible(int row) override;

protected:
    // An in-place editor over one cell, not owned; the grid places it at every layout and closes
    // it when the focus goes or a key or press says so.
    Control* editor { nullptr };
    int editor_row { -1 };
    int editor_column { -1 };

private:
    // The content of the viewport: header and rows, and the stylus over them.
    class Painter : public Control {
    public:
        explicit Painter(ControlGrid& grid);

        // 0 header, 1 rows, 2 elsewhere.
        int area_at(Point point) const;
        // -1 outside the columns; otherwise offset.x is the point's distance from the column's left.
        int column_at(Point point, Point& offset) const;
        // The row count below the last row; otherwise offset.y is the distance from the row's top.
        int row_at(Point point, Point& offset) const;

        void paint(Canvas& canvas, Point area_origin, Point area_size) override;
        void on_mouse_move(Point point) override;
        void on_mouse_leave() override;
        void on_primary_down(Point point, bool double_tap) override;
        void on_primary_up(Point point, bool double_tap) override;
        void on_context_down(Point point, bool double_tap) override;
        void on_context_up(Point point, bool double_tap) override;
        void on_wheel(Point point, int amount) override;

    private:
        void highlight_at(Point point);

        ControlGrid& grid;
        int press_area { 2 };
        bool context_pressed { false };
    };

    void read_properties();
    void layout(Point position, Point size);
    void place_editor();
    int column_offset(int column) const;
    int column_extent(int column) const;
    const Picture& state_background() const;

    Picture background;
    Picture background_highlighted;
    Picture background_disabled;
    int item_height { 40 };
    std::vector<int> column_offsets;
    StateAppearance item_normal;
    StateAppearance item_selection;
    StateAppearance item_highlight;
    StateAppearance item_selection_highlight;
    StateAppearance header_normal;
    Timer enter_timer { *this };
    Painter painter { *this };
};
