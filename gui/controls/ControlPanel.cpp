/*
 * Lets a whole container of child controls act as one control in its owner. The panel owns the
 * container and passes it input, visibility, enabling and timers, while focus also travels upwards
 * from the children. The rectangle is kept twice, in the control and in the container, so both
 * must be set together.
 */
#include "gui/controls/ControlPanel.h"

// The owner must not be null. The base is built before the container, which needs it for reading
// the form template; without properties of its own the panel uses the owner's.
ControlPanel::ControlPanel(Container* owner, const std::wstring& name, ControlKind kind, Properties* properties)
    : Control(owner, name, kind)
    , container(owner->get_host_form(), properties ? properties : owner->get_properties(),
          property_string(L"FormTemplate", L""), SKIN_CONTROL, this)
{
    read_panel_properties();
    // The registration above laid the panel out through Control's set_rect only.
    apply_rect();
    // Runs last, so the children are created in a container that already has its section and
    // rectangle.
    container.create_skin_controls();
}

ControlPanel::~ControlPanel() = default;

// The panel's own property is read first and serves as the default for the section's picture. The
// focus picture in turn starts from the finished background, so the order must stay.
void ControlPanel::read_panel_properties()
{
    const bool has_section = !container.get_section().empty();
    background = property_picture(L"Background", Picture());
    if (has_section)
        background = container.section_picture(L"Background", background);
    background_focus = property_picture(L"BackgroundFocus", background);
    if (has_section)
        background_focus = container.section_picture(L"BackgroundFocus", background_focus);
}

// For panels that arrange their content themselves, as the grid does. Its set_rect leads to its
// layout, which calls this; calling the virtual set_rect there would recurse without end.
void ControlPanel::set_rect_without_layout(Point position, Point size)
{
    Control::set_rect(position, size);
    container.set_origin_and_size(position, size);
}

void ControlPanel::on_focus_request() { take_focus(); }

bool ControlPanel::set_native_focus() { return container.set_native_focus(); }

void ControlPanel::on_focus_gained()
{
    // The background depends on the focus, so gaining and losing it both need a repaint.
    invalidate();
    container.set_active(true);
}

void ControlPanel::on_focus_lost()
{
    container.set_active(false);
    invalidate();
}

void ControlPanel::on_visible_changed(bool visible) { container.set_visible(visible); }

bool ControlPanel::has_gestures_at(Point point) { return container.has_gestures_at(point); }

void ControlPanel::on_enabled_changed(bool enabled) { container.set_enabled(enabled); }

void ControlPanel::paint(Canvas& canvas, Point area_origin, Point area_size)
{
    (has_focus() ? background_focus : background).draw(canvas, get_position(), get_size());
    // The children are painted over the background, and the control's own painting comes on top of
    // them.
    container.paint(canvas, area_origin, area_size);
    Control::paint(canvas, area_origin, area_size);
}

bool ControlPanel::hit_test(Point point)
{
    // A child can be hit even where the panel's picture is transparent.
    if (container.hit_test(point))
        return true;
    return Control::hit_test(point) && !background.is_transparent_at(point, get_position(), get_size());
}

void ControlPanel::on_mouse_move(Point point) { container.on_mouse_move(point); }
void ControlPanel::on_mouse_leave() { container.on_mouse_leave(); }
void ControlPanel::on_primary_down(Point point, bool double_tap) { container.on_primary_down(point, double_tap); }
void ControlPanel::on_primary_up(Point point, bool double_tap) { container.on_primary_up(point, double_tap); }
void ControlPanel::on_context_down(Point point, bool double_tap) { container.on_context_down(point, double_tap); }
void ControlPanel::on_context_up(Point point, bool double_tap) { container.on_context_up(point, double_tap); }
void ControlPanel::on_third_down(Point point, bool double_tap) { container.on_third_down(point, double_tap); }
void ControlPanel::on_third_up(Point point, bool double_tap) { container.on_third_up(point, double_tap); }
void ControlPanel::on_wheel(Point point, int amount) { container.on_wheel(point, amount); }
bool ControlPanel::on_char(const std::wstring& text) { return container.on_char(text); }
bool ControlPanel::on_key_down(KeyCode key) { return container.on_key_down(key); }
bool ControlPanel::on_key_up(KeyCode key) { return container.on_key_up(key); }

void ControlPanel::dispatch_timer(int id)
{
    // Both sides are given the id, whichever of them started the timer.
    Control::dispatch_timer(id);
    container.on_timer(id);
}

void ControlPanel::set_rect(Point position, Point size)
{
    Control::set_rect(position, size);
    container.layout(position, size);
}

Point ControlPanel::preferred_size() const { return point_max(get_design_size(), container.preferred_size()); }

void ControlPanel::reload()
{
    Control::reload();
    // The section name comes from the properties just reloaded, and both the container's reload
    // and the pictures read below depend on it.
    container.set_section(property_string(L"FormTemplate", L""));
    container.reload();
    read_panel_properties();
}

// The container is a member of the panel, so the caller must not delete it or keep the pointer
// longer than the panel lives.
Container* ControlPanel::inner_container() { return &container; }
