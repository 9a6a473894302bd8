#pragma once

#include "gui/controls/Container.h"
#include "gui/controls/Control.h"

// A control that is itself a small form ("Auto.Panel"): it embeds a Container built from the skin
// section its "FormTemplate" names, draws a background (another one while focused), passes stylus,
// keys, timers, focus, visibility and enabled state down to that Container, and is its listener,
// so the events of its children climb through it. GUI thread only.
class ControlPanel : public Control {
public:
    // Null properties: the owner's.
    ControlPanel(Container* owner, const std::wstring& name, ControlKind kind, Properties* properties = nullptr);

    // Places the panel and gives the Container its extent without laying the children out, for
    // panels that place their parts themselves.
    void set_rect_without_layout(Point position, Point size);
    const Picture& get_background() const { return background; }
    const Picture& get_background_focus() const { return background_focus; }

    // The focus climbs: a child focused inside makes the panel its owner's focused child.
    void on_focus_request() override;
    ~ControlPanel() override;
    bool set_native_focus() override;
    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_visible_changed(bool visible) override;
    bool has_gestures_at(Point point) override;
    void on_enabled_changed(bool enabled) override;
    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    // A child is hit, or an opaque part of the background.
    bool hit_test(Point point) override;
    void on_mouse_move(Point point) override;
    void on_mouse_leave() override;
    void on_primary_down(Point point, bool double_tap) override;
    void on_primary_up(Point point, bool double_tap) override;
    void on_context_down(Point point, bool double_tap) override;
    void on_context_up(Point point, bool double_tap) override;
    void on_third_down(Point point, bool double_tap) override;
    void on_third_up(Point point, bool double_tap) override;
    void on_wheel(Point point, int amount) override;
    bool on_char(const std::wstring& text) override;
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;
    void dispatch_timer(int id) override;
    // Lays the children out again, also for the same rectangle (after a reload).
    void set_rect(Point position, Point size) override;
    Point preferred_size() const override;
    void reload() override;
    Container* inner_container() override;

private:
    // "Background" and "BackgroundFocus"; the template section's own win over the panel's.
    void read_panel_properties();

    Container container;
    Picture background;
    Picture background_focus;
};
