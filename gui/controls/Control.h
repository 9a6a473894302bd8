#pragma once

#include "gui/controls/ControlKind.h"
#include "gui/controls/ControlListener.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Cursor.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/Point.h"

#include <string>

// How a control follows its Container's extent on one axis (the values of "AnchorX", "AnchorY").
// Scoped, as the alignment keywords of the controls share some of these names.
enum class Anchor : int {
    MIN_SIDE = 0,
    BOTH_SIDE = 1,
    MAX_SIDE = 2,
    RATIO = 3,
    CENTER = 4,
};

struct NamedValue;
// "MIN_SIDE", "BOTH_SIDE", "MAX_SIDE", "RATIO", "CENTER", then the end row.
extern const NamedValue anchor_names[];
// The anchor a text names exactly; MIN_SIDE for any other text.
Anchor parse_anchor(const std::wstring& text);

// The base of every element of a skinned form. A control registers with its owner Container in its
// constructor (and so is laid out, painted and hit-tested from then on) and unregisters in its
// destructor. Events it raises on itself climb to the owner Container (see ControlListener).
// Rectangles are in form-window pixels. GUI thread only.
class Control : public ControlListener {
public:
    Control(Container* owner, const std::wstring& name, ControlKind kind);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form* form() const;
    Properties* properties() const;
    Container* get_owner() const { return owner; }
    ControlKind get_kind() const { return kind; }
    const std::wstring& get_id() const { return id; }
    const std::wstring& get_template_name() const { return template_name; }

    Point get_position() const { return position; }
    Point get_size() const { return size; }
    Point get_design_position() const { return design_position; }
    Point get_design_size() const { return design_size; }
    Anchor get_anchor_x() const { return anchor_x; }
    Anchor get_anchor_y() const { return anchor_y; }
    int get_z_order() const { return z_order; }
    int get_tab_order() const { return tab_order; }
    const Picture& get_focus_picture() const { return focus_picture; }
    int get_timer_id() const { return timer_id; }
    bool get_gestures() const { return gestures; }

    // The own flags; the effective states below include the owner's.
    bool get_visible() const { return visible; }
    bool get_enabled() const { return enabled; }
    bool get_focusable() const { return focusable; }

    // Makes this the owner's focused child, then tells the owner (which passes it to its listener).
    void take_focus();
    bool has_focus() const;
    bool is_hovered() const;
    bool is_visible() const;
    bool is_enabled() const;
    void set_visible(bool value);
    void set_enabled(bool value);
    // Called by the owner when its own flag changes.
    void on_owner_visible_changed();
    void on_owner_enabled_changed();

    // Repaints the control's rectangle when it is effectively visible.
    void invalidate();
    // New design values; the owner lays out again.
    void set_design_rect(Point position, Point size);
    // Re-applies the current rectangle through the most-derived set_rect (the constructor's
    // registration could only reach the base one).
    void apply_rect();

    // One form timer per control: a start replaces the previous one.
    void start_timer(double seconds);
    void stop_timer();

    // Shift, control and alt; false for other codes.
    static bool is_key_pressed(KeyCode code);

    std::wstring translate(const std::wstring& key, const std::wstring& default_value) const;
    std::wstring translate_key(const std::wstring& key) const;

    // Skin properties of this control (its section and id, or the global section and template
    // name); a missing record gives the default.
    Color property_colour(const std::wstring& key, Color default_value) const;
    std::wstring property_string(const std::wstring& key, const std::wstring& default_value) const;
    int property_int(const std::wstring& key, int default_value) const;
    int property_scaled_int(const std::wstring& key, int default_value) const;
    Point property_point(const std::wstring& key, Point default_value) const;
    Cursor property_cursor(const std::wstring& key, Cursor default_value) const;
    Picture property_picture(const std::wstring& key, const Picture& default_value) const;
    Font property_font(const std::wstring& key, const Font& default_value) const;

    // The common skin properties; nothing for PLAIN_CONTROL. Neither the rectangle nor the flags
    // change: the owner's layout applies the new design values.
    void read_properties();
    // Reports a property that belongs to code when the skin sets it (log line and message box).
    void check_unsupported(const std::wstring& key);
    void check_unsupported_text(const std::wstring& key);

    // Events pass to the owner Container; on_focus_request stops here.
    void on_click(Control* sender, const ClickInfo* info) override;
    int on_reserved_1(void*, void*) override;
    void on_item_click(Control* sender, const CellClick& cell) override;
    int on_reserved_3(void*, void*) override;
    void on_item_context_click(Control* sender, const CellClick& cell) override;
    int on_reserved_5(void*, void*) override;
    int on_reserved_6(void*, void*) override;
    int on_reserved_7(void*, void*) override;
    int on_reserved_8(void*, void*) override;
    void on_cell_edited(Control* sender, const CellEdit& edit) override;
    int on_reserved_10(void*, void*) override;
    int on_reserved_11(void* a, void* b) override;
    void on_scroll(Control* sender) override;
    void on_command(std::wstring& command) override;
    void on_slider_drag(Control* sender, double position) override;
    void on_changed(Control* sender) override;
    void on_text_changed(Control* sender) override;
    void on_header_click(Control* sender, const HeaderClick& header) override;
    void on_header_context_click(Control* sender, const HeaderClick& header) override;
    void on_selection_changed(Control* sender) override;
    void on_highlight_changed(Control* sender) override;
    void on_focus_request() override;
    void on_menu_popup(MenuItem& item) override;
    int on_reserved_23(void* a, void* b) override;

    virtual ~Control();
    // The owner re-sorts its children.
    virtual void set_z_order(int order);
    // A control that stops being focusable while focused moves the owner's focus on.
    virtual void set_focusable(bool value);
    virtual bool is_focusable() const;
    // A control with a native window gives it the platform focus and answers true.
    virtual bool set_native_focus();
    virtual void on_focus_gained();
    virtual void on_focus_lost();
    virtual void on_visible_changed(bool visible);
    virtual void set_gestures(bool value);
    // Whether a press held at the point becomes a context (tap-and-hold) press.
    virtual bool has_gestures_at(Point point);
    virtual void on_enabled_changed(bool enabled);
    // (area_origin, area_size) is the form region being repainted.
    virtual void paint(Canvas& canvas, Point area_origin, Point area_size);
    virtual Cursor& cursor();
    // Right and bottom edges excluded.
    virtual bool hit_test(Point point);
    virtual void on_mouse_enter();
    virtual void on_mouse_move(Point point);
    virtual void on_mouse_leave();
    virtual void on_primary_down(Point point, bool double_tap);
    virtual void on_primary_up(Point point, bool double_tap);
    virtual void on_context_down(Point point, bool double_tap);
    virtual void on_context_up(Point point, bool double_tap);
    virtual void on_third_down(Point point, bool double_tap);
    virtual void on_third_up(Point point, bool double_tap);
    virtual void on_wheel(Point point, int amount);
    virtual bool on_char(const std::wstring& text);
    virtual bool on_key_down(KeyCode key);
    virtual bool on_key_up(KeyCode key);
    virtual void on_timer(int id);
    // Calls on_timer for this control's own timer only.
    virtual void dispatch_timer(int id);
    // A change repaints the old and the new rectangle.
    virtual void set_rect(Point position, Point size);
    virtual Point preferred_size() const;
    virtual void reload();
    // The Container a panel embeds; null for other controls.
    virtual Container* inner_container();

private:
    const std::wstring& lookup_section() const;
    const std::wstring& lookup_name() const;

    ControlKind kind;
    Container* owner;
    std::wstring id;
    std::wstring template_name;
    Cursor cursor_value;
    int z_order { 0 };
    bool visible { true };
    bool enabled { true };
    bool focusable { true };
    Anchor anchor_x { Anchor::MIN_SIDE };
    Anchor anchor_y { Anchor::MIN_SIDE };
    Point position;
    Point size;
    Point design_position;
    Point design_size;
    Picture focus_picture;
    int timer_id { 0 };
    int tab_order { 0 };
    bool gestures { false };
};

bool less_by_z_order(const Control* a, const Control* b);
bool less_by_tab_order(const Control* a, const Control* b);
