/*
 * Shows the Document's current folder and turns taps and keys on its rows into named commands.
 * Rows are not stored here: each one is looked up in the Document's entries when it is drawn,
 * measured or activated. Taps, holds and Enter meet in activate, which picks a command or opens
 * the play popup, and fire sends the result on. Document events come back through
 * on_document_event, which refreshes the grid and restores the selection.
 */
#include "player/ControlFileList.h"

#include "base/FileInfo.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Font.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/PopupMenu.h"
#include "gui/runtime/DeviceFacts.h"
#include "player/Document.h"

#include <algorithm>

namespace {

// A reference into the Document, not a copy, so it should not be held across a command that may
// read the folder again.
const std::vector<FileEntry>& entries() { return Document::instance->folder_entries(); }

}

ControlFileList::ControlFileList(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlGrid(owner, id, kind)
{
    set_gestures(true);
    read_properties();
    refresh();
}

ControlFileList::~ControlFileList() = default;

void ControlFileList::read_properties()
{
    icon_width = property_scaled_int(L"IconWidth", 1);
    indent_width = property_scaled_int(L"IndentWidth", 0);
    icon_up = property_picture(L"IconUp", Picture());
    icon_folder = property_picture(L"IconFolder", Picture());
    icon_audio_file = property_picture(L"IconAudioFile", Picture());
}

void ControlFileList::reload()
{
    // The base reloads first, so the widths and pictures are read after whatever it renews.
    ControlGrid::reload();
    read_properties();
}

// The result refers to the Document's own entry, or to the shared empty one for a row out of range
// such as -1, so callers need no check of their own.
const FileEntry& ControlFileList::entry(int row) const
{
    const std::vector<FileEntry>& all = entries();
    if (row < 0 || row >= static_cast<int>(all.size()))
        return FileEntry::empty();
    return all[row];
}

int ControlFileList::row_count() const { return static_cast<int>(entries().size()); }

int ControlFileList::column_width(int column) const
{
    switch (column) {
    case 0:
        return icon_width;
    case 1:
        return indent_width;
    default:
        return -1;
    }
}

void ControlFileList::select_row(int row)
{
    set_selected(row);
    // The following row is brought into view first and the chosen row last, so the chosen one wins
    // if both do not fit.
    ensure_row_visible(row + 1);
    ensure_row_visible(row);
    invalidate();
}

// Searches from the end, so with the path at rows 2 and 4 row 4 is taken. An empty path skips the
// search and gives row 0; an empty list gives -1.
void ControlFileList::select_path(const std::wstring& path)
{
    const int rows = row_count();
    int row = rows > 0 ? 0 : -1;
    for (int candidate = rows - 1; candidate >= 1 && !path.empty(); --candidate) {
        if (entry(candidate).path == path) {
            row = candidate;
            break;
        }
    }
    select_row(row);
}

// The background is drawn in each cell, and column 1 gets nothing more, being only the indent. An
// entry of another kind has no icon.
void ControlFileList::draw_cell(int column, int row, Canvas& canvas, const Point& top_left, const Point& size,
    bool selected, bool highlighted)
{
    const StateAppearance& look = get_item_appearance(selected, highlighted);
    look.picture.draw(canvas, top_left, size);
    const FileEntry& file = entry(row);
    if (column == 0) {
        const Picture* icon = nullptr;
        if (file.kind == FileEntry::UP)
            icon = &icon_up;
        else if (file.kind == FileEntry::FOLDER)
            icon = &icon_folder;
        else if (file.kind == FileEntry::AUDIO_FILE)
            icon = &icon_audio_file;
        if (icon) {
            const Point icon_size = icon->get_size();
            // Centres the icon: 16 pixels in a 32-pixel cell start at 8. A larger icon gets a
            // negative offset and overhangs evenly.
            const Point offset { (size.x - icon_size.x) / 2, (size.y - icon_size.y) / 2 };
            icon->draw(canvas, top_left + offset, icon_size);
        }
    } else if (column == 2) {
        look.font.draw_text_ellipsis(canvas, look.colour, file.name, top_left, size, 0, 1);
    }
}

// The row spans the whole width of the control, though its corner is taken from the icon column.
// The edges count as inside.
bool ControlFileList::inside_row(int row, Point point) const
{
    const Point top_left = get_cell_position(0, row);
    const int bottom = top_left.y + row_height(row);
    const int right = top_left.x + get_size().x;
    return point.x >= top_left.x && point.x <= right && point.y >= top_left.y && point.y <= bottom;
}

// The command carries only its name, so whoever handles it must find the row's entry by other
// means, such as selected_entry.
void ControlFileList::fire(const std::wstring& name)
{
    std::wstring command = name;
    on_command(command);
}

// The point (0, 0) means the keyboard, so the test for a point inside the row is skipped. A
// missing path is dealt with before the kind is looked at. After that the up entry browses even on
// a hold, a folder browses on a tap and opens the popup on a hold, and an audio file opens the
// popup either way.
void ControlFileList::activate(int row, Point point, bool context)
{
    if (row < 0 || row >= row_count())
        return;
    if (point != Point {} && !inside_row(row, point))
        return;
    // A copy: the commands below may read the folder again.
    const FileEntry file = entry(row);
    if (!FileInfo(file.path).exists()) {
        // Straight to the form: the list itself is what is out of date.
        std::wstring command = L"RefreshList";
        form()->on_command(command);
        return;
    }
    if (file.kind == FileEntry::UP)
        return fire(L"PickUp");
    if (file.kind == FileEntry::FOLDER && !context)
        return fire(L"PickFolder");
    if (file.kind != FileEntry::FOLDER && file.kind != FileEntry::AUDIO_FILE)
        return;
    show_play_popup(row, point, file);
}

void ControlFileList::show_play_popup(int row, Point point, const FileEntry& file)
{
    VBCollection items;
    if (file.kind == FileEntry::AUDIO_FILE) {
        items.append(MenuItem(L"PlaySingle", translate_key(L"Menu_Play_single")));
        // A bookmark changes only the label; the command is PlayAudiobook in both cases.
        const bool resume = Document::instance->has_bookmark(file.path);
        items.append(
            MenuItem(L"PlayAudiobook", translate_key(resume ? L"Menu_Resume_audiobook" : L"Menu_Play_audiobook")));
    }
    items.append(MenuItem(L"PlayFolder", translate_key(L"Menu_Play_folder")));
    items.append(MenuItem(L"PlaySubfolder", translate_key(L"Menu_Play_subfolder")));
    Point at = point;
    if (at == Point {}) {
        const int height = row_height(row);
        // Without a tap point the popup opens by the name: for a row 20 high, 20 to the right of
        // the cell's corner and 10 down.
        at = get_cell_position(2, row) + Point { height, height / 2 };
    }
    ControlListener* handler = nullptr;
    // Nothing chosen gives an empty action, which the form ignores.
    fire(show_popup_menu(*form(), items, at, &handler));
}

void ControlFileList::on_item_click(Control*, const CellClick& cell) { activate(cell.row, cell.where, false); }

void ControlFileList::on_item_context_click(Control*, const CellClick& cell) { activate(cell.row, cell.where, true); }

bool ControlFileList::on_key_down(KeyCode key)
{
    switch (key) {
    case KEY_ENTER:
        activate(get_selected_row(), {}, false);
        return true;
    case KEY_LEFT:
    case KEY_RIGHT: {
        const int rows = row_count();
        // An empty list must leave here, since std::clamp requires its upper bound, rows - 1, not
        // to be below 0.
        if (rows == 0)
            return true;
        const int step = key == KEY_LEFT ? -10 : 10;
        // From row 20 of 25, Right stops at row 24 instead of going to 30.
        select_row(std::clamp(get_selected_row() + step, 0, rows - 1));
        return true;
    }
    case KEY_ESCAPE:
        // At the root there is no folder above to pick, so the key is left to the grid.
        if (Document::instance->is_at_root())
            return ControlGrid::on_key_down(key);
        fire(L"PickUp");
        return true;
    default:
        return ControlGrid::on_key_down(key);
    }
}

void ControlFileList::on_document_event(const int& event)
{
    // Taken before refresh and select_path can move the selection. It is used only if the selected
    // row ends up without a path, a check that also runs for events that do not refresh the list.
    const std::wstring remembered = selected_path();
    if (event == Document::FOLDER_READ || event == Document::STOPPED || event == Document::PLAYING) {
        refresh();
        select_path(Document::instance->current_path());
    }
    if (selected_path().empty())
        select_path(remembered);
}
