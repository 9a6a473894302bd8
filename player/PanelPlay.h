#pragma once
#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlCheckBox.h"
#include "gui/controls/ControlFrame.h"
#include "gui/controls/ControlPanel.h"
#include "gui/controls/ControlSlider.h"
#include "player/ControlButtonRepeat.h"

// The panels shown while a file plays. They hold no playing logic: taps and keys become commands
// ("DisplayEnter", "DisplayLeft", "DisplayRight") and slider requests that climb to the form, and
// the form writes their texts and bars. Their buttons, sliders and check boxes are never focusable,
// so the focus stops at the panels themselves.

// The title, the format line and the time, elapsed or remaining.
class PanelDisplay : public ControlPanel {
public:
    PanelDisplay(Container* owner, const std::wstring& id, ControlKind kind);

    ControlFrame& title() { return title_frame; }
    ControlFrame& info() { return info_frame; }
    // The caller passes the remaining time while the panel shows it, which gets a leading "-".
    void set_time(double seconds);
    void toggle_time_mode() { elapsed = !elapsed; }
    bool shows_remaining() const { return !elapsed; }

    void on_click(Control* sender, const ClickInfo* info) override;
    ~PanelDisplay() override;
    bool on_key_down(KeyCode key) override;

private:
    ControlFrame title_frame;
    ControlFrame info_frame;
    ControlButton clock;
    bool elapsed { true };
};

// The levels of both channels and the volume bar, with one of two check boxes as an indicator.
class PanelLevels : public ControlPanel {
public:
    // The flag shows "chkVAS" instead of "chkVolume".
    PanelLevels(Container* owner, const std::wstring& id, ControlKind kind, bool vas);

    ControlSlider& level_left() { return left; }
    ControlSlider& level_right() { return right; }
    ControlSlider& volume() { return volume_bar; }
    ControlCheckBox& volume_indicator() { return volume_check; }

    void on_slider_drag(Control* sender, double position) override;
    ~PanelLevels() override;
    bool on_key_down(KeyCode key) override;

private:
    ControlSlider left;
    ControlSlider right;
    ControlSlider volume_bar;
    ControlCheckBox volume_check;
    ControlCheckBox vas_check;
};

// The playing position with a button on each side that steps it while held.
class PanelPosition : public ControlPanel {
public:
    PanelPosition(Container* owner, const std::wstring& id, ControlKind kind);

    ControlSlider& position_bar() { return position; }

    void on_click(Control* sender, const ClickInfo* info) override;
    ~PanelPosition() override;
    void on_focus_lost() override;
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;

private:
    ControlButtonRepeat* button_for(KeyCode key);

    ControlButtonRepeat back;
    ControlButtonRepeat forward;
    ControlSlider position;
};

// The display panel of the main form ("panelPlay"), holding the three others.
class PanelPlay : public ControlPanel {
public:
    PanelPlay(Container* owner, const std::wstring& id, ControlKind kind);
    ~PanelPlay() override;

    PanelDisplay& display() { return display_panel; }
    PanelLevels& levels() { return levels_panel; }
    PanelPosition& position_panel() { return position_part; }

private:
    PanelDisplay display_panel;
    PanelLevels levels_panel;
    PanelPosition position_part;
};
