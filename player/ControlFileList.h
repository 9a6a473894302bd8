#pragma once
#include "gui/controls/ControlGrid.h"
#include "gui/controls/GridSelection.h"
#include "gui/graphics/Picture.h"
#include "player/DocumentObserver.h"
#include "player/FileEntry.h"

#include <string>

// The folder browser of the main form: a grid over the Document's folder entries, read at every
// use, drawn as an icon and a name. A tap on a folder or the up entry browses, a tap on an audio
// file (or a tap-and-hold on a folder) offers the play commands in a popup, and a file that
// vanished since the folder was read asks the form to read it again. After every change of the
// Document the selection returns to the file played or the row last selected. GUI thread only.
class ControlFileList : public ControlGrid, public GridSelection, public DocumentObserver {
public:
    ControlFileList(Container* owner, const std::wstring& id, ControlKind kind);

    // The folder entry of the row; the empty entry (kind 0) outside them.
    const FileEntry& entry(int row) const;
    FileEntry selected_entry() const { return entry(get_selected_row()); }
    // Empty without a selection.
    std::wstring selected_path() const { return selected_entry().path; }
    // The last row whose path is exactly the path, not counting row 0, else row 0; no row in an
    // empty list. The row is scrolled into view with the row after it.
    void select_path(const std::wstring& path);
    // A tap (at a point inside the row), a tap-and-hold (context) or Enter (point (0, 0)) on a row.
    void activate(int row, Point point, bool context);

    int row_count() const override;
    int column_count() const override { return 3; }

    void on_item_click(Control* sender, const CellClick& cell) override;
    void on_item_context_click(Control* sender, const CellClick& cell) override;
    ~ControlFileList() override;
    bool on_key_down(KeyCode key) override;
    void reload() override;
    void draw_cell(int column, int row, Canvas& canvas, const Point& top_left, const Point& size, bool selected,
        bool highlighted) override;
    int column_width(int column) const override;

    void on_document_event(const int& event) override;

private:
    void read_properties();
    void select_row(int row);
    bool inside_row(int row, Point point) const;
    void fire(const std::wstring& name);
    void show_play_popup(int row, Point point, const FileEntry& file);

    int icon_width { 1 };
    int indent_width { 0 };
    Picture icon_up;
    Picture icon_folder;
    Picture icon_audio_file;
};
