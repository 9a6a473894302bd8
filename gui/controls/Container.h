#pragma once

#include "gui/controls/ControlKind.h"
#include "gui/controls/ControlListener.h"
#include "gui/graphics/Point.h"

#include <string>
#include <vector>

// The holder of the child controls of one skin section: the base of every Form and embedded in
// every panel. It keeps the children in z-order, creates and owns the section's skin controls, lays
// the children out by their anchors, paints those that meet a repaint region, routes stylus input
// to the topmost child under the stylus (with capture while a button is held), keeps the hovered
// and the focused child, moves the focus by tab order, broadcasts form timers and passes its
// enabled and visible states on. Its events go to its listener, when it has one. GUI thread only.
class Container : public ControlListener {
public:
    // Stylus buttons, indexing `pressed`.
    enum Button : int { PRIMARY = 0, THIRD = 1, CONTEXT = 2 };

    // Does not create the skin controls: the form or panel calls create_skin_controls when ready.
    Container(Form* host, Properties* properties, const std::wstring& name, ControlKind kind, ControlListener* listener);
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Called by the Control constructor and destructor.
    void register_control(Control* control);
    void unregister_control(Control* control);

    Control* find_control(const std::wstring& id) const;
    void sort_children();
    // False when the move wrapped or found no candidate.
    bool move_focus(bool forward);
    void set_visible(bool value);
    void set_enabled(bool value);
    // True when the hovered child changed to a control.
    bool set_hovered(Control* control);
    bool hit_test(Point point) const;
    // The topmost visible child under the point decides; false over no child.
    bool has_gestures_at(Point point) const;
    bool set_native_focus();
    Point preferred_size() const;
    void relayout();
    // Stores the extent without laying out, for containers whose owner places the children itself.
    void set_origin_and_size(Point origin, Point size);
    void set_section(const std::wstring& name);
    void read_design_size();
    void create_skin_controls();
    void layout_child(Control* control);

    int section_int(const std::wstring& key, int default_value) const;
    Point section_point(const std::wstring& key, Point default_value) const;
    Picture section_picture(const std::wstring& key, const Picture& default_value) const;

    Form* get_host_form() const { return host_form; }
    Properties* get_properties() const { return properties; }
    ControlKind get_kind() const { return kind; }
    const std::wstring& get_section() const { return section; }
    const std::wstring& get_template_name() const { return template_name; }
    ControlListener* get_listener() const { return listener; }
    Point get_origin() const { return origin; }
    Point get_size() const { return size; }
    Point get_design_size() const { return design_size; }
    Point get_last_point() const { return last_point; }
    bool is_visible() const { return visible; }
    bool is_enabled() const { return enabled; }
    bool is_active() const { return active; }
    bool is_pressed(Button button) const { return pressed[button]; }
    Control* get_focused() const { return focused; }
    Control* get_hovered() const { return hovered; }
    Control* get_captured() const { return captured; }
    const std::vector<Control*>& get_children() const { return children; }

    // Events pass to the listener; nothing without one. The reserved slots without a source
    // answer 0.
    void on_click(Control* sender, const ClickInfo* info) override;
    void on_item_click(Control* sender, const CellClick& cell) override;
    void on_item_context_click(Control* sender, const CellClick& cell) override;
    void on_cell_edited(Control* sender, const CellEdit& edit) override;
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

    virtual void set_focused(Control* control);
    // The Container is active and the control is its focused child.
    virtual bool is_focused(const Control* control) const;
    virtual void set_active(bool value);
    // Deletes the skin controls; children made by code must be gone before.
    virtual ~Container();
    virtual void paint(Canvas& canvas, Point area_origin, Point area_size);
    virtual void layout(Point origin, Point size);
    // Re-creates the skin controls and reloads every child; the owner lays out afterwards.
    virtual void reload();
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

protected:
    // Deletes the skin controls, the last created first. A form calls it first in its destructor,
    // while its window and menu entries are still alive for the controls' own destructors.
    void delete_skin_controls();

private:
    void press(Button button, Point point, bool double_tap);
    void release(Button button, Point point, bool double_tap);
    Control* child_at(Point point) const;

    Point size;
    ControlKind kind;
    Properties* properties;
    std::wstring section;
    std::wstring template_name;
    Point design_size;
    Point origin;
    Point last_point;
    bool visible { true };
    bool enabled { true };
    ControlListener* listener;
    Form* host_form;
    std::vector<Control*> children;
    std::vector<Control*> skin_controls;
    Control* focused { nullptr };
    bool active { false };
    Control* hovered { nullptr };
    Control* captured { nullptr };
    bool pressed[3] { false, false, false };
};
