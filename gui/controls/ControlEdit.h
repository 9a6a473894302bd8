#pragma once

#include "gui/controls/Control.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/Point.h"

#include <string>
#include <vector>

class ControlEditNative;

// A single-line text field drawn from skin pictures, fonts and colours. On a Pocket PC it edits by
// itself: caret, selection by stylus and keys, word moves, the clipboard, a context menu and a
// blinking caret. On a Smartphone the native edit it creates at every property read takes the
// typing, and the control paints only its background and keeps its text in step. It raises
// on_text_changed whenever its text changes and on_click when a stylus press ends on it.
// Caret and anchor are character indexes within the text; the selection lies between them.
// GUI thread only.
class ControlEdit : public Control {
public:
    ControlEdit(Container* owner, const std::wstring& id, ControlKind kind);
    ~ControlEdit() override;

    const std::wstring& get_text() const { return text; }
    // Keeps the caret (and the anchor) at the end when it was there, otherwise at its index.
    void set_text(const std::wstring& value);
    int get_anchor() const { return anchor; }
    int get_caret() const { return caret; }
    // Both are clamped to the text.
    void set_selection(int new_anchor, int new_caret);
    void delete_selection();
    // The native edit is not told.
    void replace_selection(const std::wstring& with);
    // The index whose gap lies nearest: a point beyond the middle of a character lands after it.
    int position_from_point(Point point) const;

    // The selection to the clipboard; nothing without a selection, so the clipboard is kept.
    void copy();
    void paste();
    void show_context_menu(Point point);

    // Nothing in a skin sets these: they belong to the code that makes the field.
    bool is_readonly() const { return readonly; }
    void set_readonly(bool value);
    wchar_t get_password_char() const { return password_char; }
    void set_password_char(wchar_t value);

    // Null only while a property read replaces it.
    ControlEditNative* get_native() const { return native; }
    // The user's typing in the native edit: stored without echoing it back to the window.
    void store_native_text(const std::wstring& typed);

    bool set_native_focus() override;
    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_visible_changed(bool visible) override;
    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    bool hit_test(Point point) override;
    void on_mouse_enter() override;
    void on_mouse_move(Point point) override;
    void on_mouse_leave() override;
    void on_primary_down(Point point, bool double_tap) override;
    void on_primary_up(Point point, bool double_tap) override;
    void on_context_down(Point point, bool double_tap) override;
    void on_context_up(Point point, bool double_tap) override;
    bool on_char(const std::wstring& typed) override;
    bool on_key_down(KeyCode key) override;
    void on_timer(int id) override;
    void set_rect(Point new_position, Point new_size) override;
    void reload() override;

    virtual void notify_text_changed();
    virtual void notify_click(const ClickInfo& info);

private:
    void read_properties();
    const Picture& background(bool focused) const;
    const Font& text_font() const;
    Color text_colour() const;
    Point text_origin() const;
    Point text_size() const;
    void draw_text(Canvas& canvas, const Font& font, Color colour);
    std::wstring shown_text() const;
    int width_of_first(int count) const;
    bool space_at(int index) const;
    int word_start(int index) const;
    int word_end(int index) const;
    bool move_left();
    bool move_right();
    bool erase_back();
    bool erase_forward();
    void cut();
    void select_word();
    bool store_selection(int new_anchor, int new_caret);

    ControlEditNative* native { nullptr };
    Picture normal_picture;
    Picture highlighted_picture;
    Picture disabled_picture;
    Picture readonly_picture;
    Picture selection_picture;
    Picture normal_focused_picture;
    Picture highlighted_focused_picture;
    Font normal_font;
    Font disabled_font;
    Font readonly_font;
    Color normal_colour;
    Color disabled_colour;
    Color readonly_colour;
    Color selected_colour;
    Color selected_focused_colour;
    Point down_point;
    std::wstring input_mode;
    std::wstring text;
    int anchor { 0 };
    int caret { 0 };
    int blink_tick { 0 };
    int blink_period { 10 };
    int caret_width { 0 };
    Point border_min;
    Point border_max;
    bool dragging { false };
    bool readonly { false };
    int scroll_x { 0 };
    std::vector<int> char_right_edges;
    wchar_t password_char { 0 };
};
