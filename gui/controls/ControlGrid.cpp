/*
 * Draws a scrolling table and turns stylus and key input into cell events. Layout turns the column
 * widths into a list of edges, and painting, hit testing and the horizontal bar all work from it.
 * The bars hold the scroll state: the vertical one counts rows, the horizontal one pixels, so a
 * scroll needs a repaint but no new edges. The Painter maps points to cells and calls the grid's
 * overridable operations, while keys go to an open editor first and otherwise to the model. After
 * a change of the column count, refresh must run before the next paint.
 */
#include "gui/controls/ControlGrid.h"

#include "base/Log.h"
#include "base/Text.h"
#include "gui/graphics/Canvas.h"
#include "gui/runtime/DeviceFacts.h"

#include <algorithm>

namespace {

constexpr double enter_hold_seconds = 0.5;
constexpr int wheel_rows = 3;

// The Painter's press_area starts as the bare number 2 in the header, so NOWHERE must keep that
// value, or a release without a press would count as a click.
enum Area : int { HEADER = 0, ROWS = 1, NOWHERE = 2 };

} // namespace

ControlGrid::ControlGrid(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlScrollArea(owner, id, kind)
{
    read_properties();
}

ControlGrid::~ControlGrid() = default;

void ControlGrid::read_properties()
{
    // The order matters: each appearance that is passed another one needs it already read, so
    // item_selection must have its new value before item_selection_highlight is built from it.
    item_height = property_scaled_int(L"ItemHeight", 40);
    item_normal = StateAppearance(*this, L"ItemNormal", nullptr);
    item_selection = StateAppearance(*this, L"ItemSelection", &item_normal);
    item_highlight = StateAppearance(*this, L"ItemHighlight", &item_normal);
    item_selection_highlight = StateAppearance(*this, L"ItemSelectionHighlight", &item_selection);
    header_normal = StateAppearance(*this, L"HeaderNormal", &item_normal);
    background = property_picture(L"Normal", Picture());
    background_highlighted = property_picture(L"Highlighted", background);
    background_disabled = property_picture(L"Disabled", background);
}

void ControlGrid::reload()
{
    ControlScrollArea::reload();
    read_properties();
}

void ControlGrid::refresh()
{
    layout(get_position(), get_size());
    invalidate();
}

void ControlGrid::set_rect(Point position, Point size) { layout(position, size); }

// Goes over the columns twice. The first pass adds up fixed widths and shares to give
// layout_content the content's size; the second divides the viewport's width, which is read only
// after that call. A width of 0 counts as fixed.
void ControlGrid::layout(Point position, Point size)
{
    set_rect_without_layout(position, size);
    const int rows = row_count();
    const int columns = column_count();
    const int rh = row_height(0);
    const int hh = header_height();
    int fixed = 0;
    int shares = 0;
    int last_share = -1;
    for (int i = 0; i < columns; ++i) {
        const int width = column_width(i);
        if (width >= 0) {
            fixed += width;
        } else {
            shares += width;
            last_share = i;
        }
    }
    layout_content(painter, { fixed, hh + rh * rows });
    const Point viewport = get_viewport_size();
    // The proportional columns share what the fixed ones leave; the last of them takes the
    // rounding.
    const int free = std::max(0, viewport.x - fixed);
    int remaining = free;
    // The list holds one entry more than there are columns: column i reaches from entry i to entry
    // i + 1, and the last entry is the total width.
    column_offsets.assign(1, 0);
    for (int i = 0; i < columns; ++i) {
        const int width = column_width(i);
        int extent = width;
        if (width < 0) {
            // Both width and shares are negative, so the quotient is positive. With 100 pixels
            // free and three columns of -1, the first two get 100 * -1 / -3 = 33 and the last
            // takes the remaining 34, which leaves no gap at the right.
            extent = i == last_share ? remaining : free * width / shares;
            remaining -= extent;
        }
        column_offsets.push_back(column_offsets.back() + extent);
    }
    // The page is a division by the row height, so without a positive height the bars keep their
    // earlier ranges.
    if (rh > 0) {
        get_vertical_bar().set_range(0, rows);
        // Counts whole rows below the header: with a viewport of 205, a header of 25 and rows of
        // 40 the page is 180 / 40 = 4. The cut-off fifth row is drawn, but ensure_row_visible does
        // not count it as visible.
        get_vertical_bar().set_page((viewport.y - hh) / rh);
        get_horizontal_bar().set_range(0, column_offsets[columns]);
        get_horizontal_bar().set_page(viewport.x);
    }
    place_bars();
    // Comes last because it reads the new edges and the positions of the bars.
    place_editor();
}

void ControlGrid::place_editor()
{
    if (!editor)
        return;
    // Both calls may move the bars, so they must come before first_row and horizontal_offset are
    // read below; otherwise the editor would be placed for the old scroll position.
    ensure_column_visible(editor_column);
    ensure_row_visible(editor_row);
    const Point v = get_viewport_position();
    const Point s = get_viewport_size();
    const int rh = row_height(0);
    const int hh = header_height();
    const int left = column_offset(editor_column);
    const int top = hh + rh * (editor_row - first_row());
    const int width = column_width(editor_column);
    const int hpos = horizontal_offset();
    // A fixed width is cut at the viewport's right edge: a column 300 wide, scrolled to its left
    // edge in a viewport of 200, gives an editor 200 wide. The height is cut at the bottom in the
    // same way.
    editor->set_rect({ v.x + left - hpos, v.y + top },
        { width < 0 ? 0 : std::min(width, s.x + hpos - left), rh < 0 ? 0 : std::min(rh, s.y - top) });
    editor->set_visible(true);
}

// Answers 0 for a column outside the edges and for every column before the first layout, when the
// list is empty. Three columns have four edges, so column 3 is already outside.
int ControlGrid::column_offset(int column) const
{
    if (column < 0 || column + 1 >= static_cast<int>(column_offsets.size()))
        return 0;
    return column_offsets[column];
}

int ControlGrid::column_extent(int column) const
{
    if (column < 0 || column + 1 >= static_cast<int>(column_offsets.size()))
        return 0;
    return column_offsets[column + 1] - column_offsets[column];
}

// Nothing is clipped here: with a header of 25, rows of 40 and first row 3, row 1 lies at 25 + 40
// * -2 = -55 from the grid's top.
Point ControlGrid::get_cell_position(int column, int row) const
{
    const Point p = get_position();
    return { p.x + column_offset(column) - horizontal_offset(), p.y + header_height() + row_height(0) * (row - first_row()) };
}

Point ControlGrid::get_cell_size(int column, int) const { return { column_extent(column), row_height(0) }; }

void ControlGrid::cell_rect(int column, int row, Point& top_left, Point& size) const
{
    const Point v = get_viewport_position();
    const Point s = get_viewport_size();
    const int rh = row_height(0);
    const int hh = header_height();
    size = { 0, rh };
    int left = 0;
    // A column past the last one stands at the right edge of the viewport, a negative one at the
    // left, both with width 0.
    if (column >= column_count()) {
        left = s.x;
    } else if (column >= 0) {
        left = column_offset(column) - horizontal_offset();
        size.x = column_extent(column);
    }
    left = std::max(0, std::min(left, s.x));
    // Left is already inside the viewport, so this width cannot become negative: at 150 in a
    // viewport of 200, a column 80 wide keeps 50.
    size.x = std::min(size.x, s.x - left);
    // The upper bound first, so a viewport shorter than two headers still gives the header's foot.
    const int top = std::max(hh, std::min(hh + rh * (row - first_row()), s.y - hh));
    top_left = { v.x + left, v.y + top };
}

void ControlGrid::context_action()
{
    const GridCell cell = get_selected_cell();
    Point top_left;
    Point size;
    cell_rect(cell.column, cell.row, top_left, size);
    const Point v = get_viewport_position();
    const Point s = get_viewport_size();
    // Each axis falls back on its own, so a selected row without a column still gives the height
    // of that row.
    const Point at { cell.column == -1 ? v.x + s.x / 5 : top_left.x, cell.row == -1 ? v.y + s.y / 5 : top_left.y };
    const Point half = divide_point(size, 2.0);
    // The event looks like a click in the middle of the cell. Without a column the width is 0, so
    // only the y moves, by 20 for rows of 40.
    notify_item_context_click({ cell.column, cell.row, half, at + half, false });
}

void ControlGrid::close_editor(bool committed)
{
    if (!editor)
        return;
    editor->set_visible(false);
    ControlPanel::inner_container()->set_focused(nullptr);
    // The cell is copied and the fields are cleared before the notification, so a handler that
    // calls close_editor again finds no editor, and one that opens a new editor does not have it
    // wiped afterwards.
    const CellEdit edit { editor_column, editor_row, committed };
    editor = nullptr;
    editor_row = -1;
    editor_column = -1;
    notify_cell_edited(edit);
    invalidate();
}

void ControlGrid::on_scroll(Control* sender)
{
    if (sender == &get_vertical_bar() || sender == &get_horizontal_bar())
        invalidate();
    ControlScrollArea::on_scroll(sender);
}

void ControlGrid::on_focus_lost()
{
    ControlScrollArea::on_focus_lost();
    // Losing the focus reports the edit as committed, like Enter, while Escape and disabling the
    // grid report it as not committed.
    close_editor(true);
}

void ControlGrid::set_gestures(bool value)
{
    ControlScrollArea::set_gestures(value);
    painter.set_gestures(value);
}

void ControlGrid::on_enabled_changed(bool enabled)
{
    ControlScrollArea::on_enabled_changed(enabled);
    if (!enabled)
        close_editor(false);
}

const Picture& ControlGrid::state_background() const
{
    if (!is_enabled())
        return background_disabled;
    return is_hovered() ? background_highlighted : background;
}

void ControlGrid::paint(Canvas& canvas, Point area_origin, Point area_size)
{
    state_background().draw(canvas, get_position(), get_size());
    ControlScrollArea::paint(canvas, area_origin, area_size);
}

bool ControlGrid::hit_test(Point point)
{
    if (ControlScrollArea::hit_test(point))
        return true;
    // Where the base finds nothing, the picture of the current state decides, so the area that can
    // be hit may change when the grid is hovered or disabled.
    return Control::hit_test(point) && !state_background().is_transparent_at(point, get_position(), get_size());
}

void ControlGrid::on_primary_down(Point point, bool double_tap)
{
    ControlScrollArea::on_primary_down(point, double_tap);
    // The test follows the base's handling of the press, so it sees the editor as the press
    // handlers left it. A press inside the editor keeps it open.
    if (editor && !editor->hit_test(point))
        close_editor(true);
}

void ControlGrid::on_context_down(Point point, bool double_tap)
{
    ControlScrollArea::on_context_down(point, double_tap);
    if (editor && !editor->hit_test(point))
        close_editor(true);
}

void ControlGrid::on_third_down(Point point, bool double_tap)
{
    ControlScrollArea::on_third_down(point, double_tap);
    if (editor && !editor->hit_test(point))
        close_editor(true);
}

bool ControlGrid::on_key_down(KeyCode key)
{
    if (editor) {
        if (key == KEY_ESCAPE || key == KEY_ENTER) {
            close_editor(key == KEY_ENTER);
            return true;
        }
        return ControlScrollArea::on_key_down(key);
    }
    if (key == KEY_ENTER) {
        // Further key-downs from a held Enter must not start the timer again, or the half second
        // would not run from the first one.
        if (!enter_timer.is_active())
            enter_timer.start(enter_hold_seconds);
        return false;
    }
    if (key == KEY_APPS) {
        context_action();
        return true;
    }
    if (!model_key_down(key))
        return false;
    // Handling the key may have changed the model's counts; a new layout brings edges and bars in
    // line with them before the repaint.
    layout(get_position(), get_size());
    invalidate();
    return true;
}

bool ControlGrid::on_key_up(KeyCode key)
{
    // An Enter released before the half second is over raises no context action.
    if (key == KEY_ENTER)
        enter_timer.cancel();
    return editor && ControlScrollArea::on_key_up(key);
}

void ControlGrid::on_timer(Timer&) { context_action(); }

// Empty to match the default header_height of 0; a list with a header overrides both.
void ControlGrid::draw_header_cell(int, Canvas&, const Point&, const Point&) { }

// An override of a notify operation sees the event before the listeners do, and can keep it from
// them by not calling this one.
void ControlGrid::notify_item_click(const CellClick& cell) { on_item_click(this, cell); }

bool ControlGrid::reserved_query_1() { return false; }

void ControlGrid::notify_item_context_click(const CellClick& cell) { on_item_context_click(this, cell); }

bool ControlGrid::reserved_query_2() { return false; }

void ControlGrid::notify_header_click(const HeaderClick& header) { on_header_click(this, header); }

void ControlGrid::notify_header_context_click(const HeaderClick& header) { on_header_context_click(this, header); }

void ControlGrid::notify_cell_edited(const CellEdit& edit) { on_cell_edited(this, edit); }

bool ControlGrid::reserved_query_3() { return false; }

void ControlGrid::on_indent_press(const CellClick&) { }

// With an indent of 0 no press can lie left of it, so on_indent_press is not reached unless a list
// overrides this.
int ControlGrid::row_indent(int) const { return 0; }

// The grid asks for row 0 and uses the answer for all rows, so an override must give one common
// height.
int ControlGrid::row_height(int) const { return item_height; }

int ControlGrid::header_height() const { return 0; }

// One share for each column, so three columns in a viewport of 300 get 100 each.
int ControlGrid::column_width(int) const { return -1; }

const StateAppearance& ControlGrid::get_item_appearance(bool selected, bool highlighted) const
{
    if (selected)
        return highlighted ? item_selection_highlight : item_selection;
    return highlighted ? item_highlight : item_normal;
}

void ControlGrid::model_selection_changed(int)
{
    on_selection_changed(this);
    invalidate();
}

void ControlGrid::model_highlight_changed()
{
    on_highlight_changed(this);
    invalidate();
}

// A row above the view becomes the first one; a row below it becomes the last whole one. With
// first row 3 and a page of 4, row 9 moves the bar to 9 - 4 + 1 = 6.
void ControlGrid::ensure_row_visible(int row)
{
    ControlScrollBar& bar = get_vertical_bar();
    const int first = bar.get_scroll_position();
    if (row < first)
        bar.set_position(row);
    else if (row >= first + bar.get_page())
        bar.set_position(row - bar.get_page() + 1);
}

void ControlGrid::ensure_column_visible(int column)
{
    if (column < 0 || column >= column_count() || column + 1 >= static_cast<int>(column_offsets.size()))
        return;
    ControlScrollBar& bar = get_horizontal_bar();
    const int left = column_offsets[column];
    const int width = column_offsets[column + 1] - left;
    const int viewport_width = get_viewport_size().x;
    // The right edge is brought in first and the left edge second, so the left wins when the
    // column is wider than the viewport. For a column from 100 to 400 in a viewport of 200, the
    // bar goes to 200 and then back to 100.
    if (left + width - bar.get_scroll_position() > viewport_width)
        bar.set_position(left + width - viewport_width);
    if (left - bar.get_scroll_position() < 0)
        bar.set_position(left);
}

ControlGrid::Painter::Painter(ControlGrid& grid)
    : Control(grid.ControlPanel::inner_container(), std::wstring(), PLAIN_CONTROL)
    , grid(grid)
{
}

// Looks at the height only: a point to the right of the last column is still in the rows, and
// column_at answers -1 for it.
int ControlGrid::Painter::area_at(Point point) const
{
    const int y = point.y - get_position().y;
    if (y < 0)
        return NOWHERE;
    if (y < grid.header_height())
        return HEADER;
    return y < get_size().y ? ROWS : NOWHERE;
}

int ControlGrid::Painter::column_at(Point point, Point& offset) const
{
    const int x = point.x - get_position().x;
    if (x < 0)
        return -1;
    // The edges are not scrolled, so the scroll is added to the point. With edges 0, 50 and 150
    // and a scroll of 30, x = 40 becomes 70: column 1, offset 20. A column of width 0 is never
    // found.
    const int scrolled = x + grid.horizontal_offset();
    const std::vector<int>& offsets = grid.column_offsets;
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        if (offsets[i] <= scrolled && scrolled < offsets[i + 1]) {
            offset.x = scrolled - offsets[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ControlGrid::Painter::row_at(Point point, Point& offset) const
{
    const int rows = grid.row_count();
    const int rh = grid.row_height(0);
    // Rows of no height cannot be hit.
    if (rh <= 0)
        return rows;
    const int hh = grid.header_height();
    const int first = grid.first_row();
    const int y = point.y - get_position().y;
    // The last row that still shows a pixel. With height 205, header 25, rows of 40 and first row
    // 3 it is 3 + 179 / 40 = 7, so a drag below the grid stays on row 7. Points above the rows
    // give the first visible row, with a negative offset.y.
    const int last = std::max(0, first + (get_size().y - hh - 1) / rh);
    const int candidate = y < hh ? first : first + (y - hh) / rh;
    const int row = std::min(last, candidate);
    if (row >= rows)
        return rows;
    offset.y = y - rh * (row - first) - hh;
    return row;
}

void ControlGrid::Painter::paint(Canvas& canvas, Point, Point)
{
    const Point v = get_position();
    const Point s = get_size();
    // Cells scrolled partly out at the left and a last row cut at the bottom are drawn at full
    // size, so the clip has to hold them inside.
    canvas.push_clip(v, s);
    const int columns = grid.column_count();
    const std::vector<int>& offsets = grid.column_offsets;
    // The loops below read offsets up to index columns, so the edges must fit the present count.
    // Even a grid without columns needs one layout first, for the leading 0.
    if (static_cast<int>(offsets.size()) != columns + 1) {
        std::wstring text;
        text << L"Number of items in grid " << grid.get_id() << L" had changed, but no refresh was called";
        report_fatal(L"ControlGrid::Painter::paint", text);
    }
    const int hpos = grid.horizontal_offset();
    const int hh = grid.header_height();
    const int rh = grid.row_height(0);
    for (int i = 0; i < columns; ++i)
        grid.draw_header_cell(i, canvas, { v.x + offsets[i] - hpos, v.y }, { offsets[i + 1] - offsets[i], hh });
    const int rows = grid.row_count();
    // Rows of no height are not drawn.
    for (int row = grid.first_row(), y = hh; rh > 0 && y < s.y && row < rows; ++row, y += rh) {
        for (int j = 0; j < columns; ++j)
            grid.draw_cell(j, row, canvas, { v.x + offsets[j] - hpos, v.y + y }, { offsets[j + 1] - offsets[j], rh },
                grid.is_selected(j, row), grid.is_highlighted(j, row));
    }
    canvas.pop_clip();
}

void ControlGrid::Painter::highlight_at(Point point)
{
    if (area_at(point) != ROWS) {
        grid.set_highlighted(-1, -1);
        return;
    }
    Point offset;
    const int column = column_at(point, offset);
    // Beside the columns the model is given column -1, and below the last row the row count, so
    // set_highlighted must accept both.
    grid.set_highlighted(column, row_at(point, offset));
}

void ControlGrid::Painter::on_mouse_move(Point point)
{
    highlight_at(point);
    // Only a press that began on the rows drags, wherever the stylus has gone since.
    if (press_area == ROWS) {
        Point offset;
        const int column = column_at(point, offset);
        const int row = row_at(point, offset);
        grid.on_drag(column, row, offset, point, this);
    }
}

void ControlGrid::Painter::on_mouse_leave() { grid.set_highlighted(-1, -1); }

void ControlGrid::Painter::on_wheel(Point point, int amount)
{
    grid.get_vertical_bar().set_position(grid.first_row() - wheel_rows * amount);
    // The rows have moved under a pointer that stands still, so the highlight is worked out again.
    highlight_at(point);
}

void ControlGrid::Painter::on_primary_down(Point point, bool double_tap)
{
    Point offset;
    const int column = column_at(point, offset);
    const int row = row_at(point, offset);
    // Below the last row, row is the row count, which row_indent must accept. An indent press
    // returns before press_area is set, so its release raises no item click.
    if (column == 0 && offset.x < grid.row_indent(row)) {
        grid.on_indent_press({ 0, row, offset, point, double_tap });
        return;
    }
    press_area = area_at(point);
    if (press_area == ROWS)
        grid.on_press(column, row, offset, point, this);
}

void ControlGrid::Painter::on_primary_up(Point point, bool double_tap)
{
    const int pressed_in = press_area;
    press_area = NOWHERE;
    Point offset;
    const int column = column_at(point, offset);
    const int row = row_at(point, offset);
    const int area = area_at(point);
    if (pressed_in == HEADER) {
        if (area == HEADER)
            grid.notify_header_click({ column, offset, point, double_tap });
    } else if (pressed_in == ROWS) {
        // Follows every press on the rows, even when the stylus is lifted elsewhere, so a model
        // can end its drag; the click needs both ends on the rows.
        grid.on_release(column, row, offset, point, this);
        if (area == ROWS)
            grid.notify_item_click({ column, row, offset, point, double_tap });
    }
}

void ControlGrid::Painter::on_context_down(Point point, bool)
{
    Point offset;
    const int column = column_at(point, offset);
    const int row = row_at(point, offset);
    if ((column == 0 && offset.x < grid.row_indent(row)) || area_at(point) != ROWS)
        return;
    context_pressed = true;
    grid.on_context_press(column, row, this);
}

void ControlGrid::Painter::on_context_up(Point point, bool double_tap)
{
    // The flag is set only by a press on the rows outside the indent, so other releases are
    // dropped here.
    if (!context_pressed)
        return;
    context_pressed = false;
    Point offset;
    const int column = column_at(point, offset);
    const int row = row_at(point, offset);
    grid.on_context_release(column, row, this);
    const int area = area_at(point);
    if (area == HEADER)
        grid.notify_header_context_click({ column, offset, point, double_tap });
    else if (area == ROWS)
        grid.notify_item_context_click({ column, row, offset, point, double_tap });
}
