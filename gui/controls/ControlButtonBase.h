#pragma once

#include "gui/controls/ButtonAppearances.h"
#include "gui/controls/Control.h"
#include "gui/controls/ControlButtonImpl.h"

#include <memory>
#include <string>

struct ClickInfo;

// The common skin button: six state appearances, one line of text inside two borders, three
// independent sources of "pressed" (stylus, Enter, set_pressed) that make one press and one click
// when the last of them lets go, and a hit test that lets taps through transparent pixels. What the
// button's role means on the device is its behaviour's (ControlButtonImpl). GUI thread only.
class ControlButtonBase : public Control {
public:
    ControlButtonBase(Container* owner, const std::wstring& id, ControlKind kind);

    // The external press of the player's panels; releasing the last press clicks at the centre.
    void set_pressed(bool value);
    // A click at the centre with double_tap false, when enabled.
    void click_at_centre();
    bool is_pressed() const { return pressed_by_mouse || pressed_by_key || pressed_externally; }

    int get_action() const { return action; }
    const std::wstring& get_text() const { return text; }
    Point get_border_min() const { return border_min; }
    Point get_border_max() const { return border_max; }
    int get_h_alignment() const { return h_alignment; }
    int get_v_alignment() const { return v_alignment; }
    // Never null: without a behaviour of its own the button is inert and out of sight.
    ControlButtonImpl& behaviour() const { return own_behaviour ? *own_behaviour : inert_behaviour; }

    // Its own id clicks the button; no command goes further.
    void on_command(std::wstring& command) override;
    ~ControlButtonBase() override;
    bool is_focusable() const override;
    void on_focus_lost() override;
    void on_visible_changed(bool visible) override;
    void on_enabled_changed(bool enabled) override;
    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    bool hit_test(Point point) override;
    void on_mouse_enter() override;
    void on_mouse_move(Point point) override;
    void on_mouse_leave() override;
    void on_primary_down(Point point, bool double_tap) override;
    void on_primary_up(Point point, bool double_tap) override;
    // Enter only.
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;
    void reload() override;

    virtual void set_text(const std::wstring& value);
    // The behaviour hears of it first, then the owner gets on_click.
    virtual void click(const ClickInfo& info);
    virtual bool reserved_query();
    // Raises on_changed.
    virtual void on_pressed_changed(bool pressed);
    // The set that paint and hit_test choose from.
    virtual const ButtonAppearances& appearances() const;

protected:
    // "BorderMin", "BorderMax", the appearances, "Text" (default the current text), the alignments
    // and "Action".
    void read_button_properties();
    // Deletes the behaviour before the next is made, so that a role registered with the form (an OK
    // button, a soft-key item) is given up before it is taken again; null leaves the button inert.
    void drop_behaviour() { own_behaviour.reset(); }
    void set_behaviour(ControlButtonImpl* made) { own_behaviour.reset(made); }

private:
    const StateAppearance& current_appearance() const;
    // Ends one press source: the combined state is reported when it changed, and the answer is
    // whether the button just stopped being pressed.
    bool release_source(bool& source);

    Point border_min;
    Point border_max;
    // The plain behaviour, neither shown nor focusable, that stands in while the button has none
    // of its own (no behaviour for its action, or no memory for one); a member, so it cannot fail.
    mutable ControlButtonImpl inert_behaviour { *this, false, false };
    std::unique_ptr<ControlButtonImpl> own_behaviour;
    int action { 0 };
    ButtonAppearances button_appearances;
    int h_alignment { 1 };
    int v_alignment { 1 };
    bool pressed_by_mouse { false };
    bool pressed_by_key { false };
    bool pressed_externally { false };

protected:
    // The displayed text, which a check box sets without notifying anyone before a re-read.
    std::wstring text;
};
