/*
 * Turns taps and keys on the playing panels into commands and slider requests. The display panel
 * fires named commands, the levels panel moves its own volume bar, and the position panel sends
 * its steps on as if the bar had been dragged. Keys reach the panels because their child controls
 * refuse the focus, and a panel returns false for a key it does not use.
 */
#include "player/PanelPlay.h"

#include "gui/runtime/DeviceFacts.h"
#include "player/DisplayTexts.h"

namespace {

// on_command takes a reference it may change, so the literal is copied into a local string first.
void fire(Control& control, const wchar_t* name)
{
    std::wstring command = name;
    control.on_command(command);
}

}

PanelDisplay::PanelDisplay(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlPanel(owner, id, kind)
    , title_frame(inner_container(), L"frmTitle", SKIN_CONTROL)
    , info_frame(inner_container(), L"frmInfo", SKIN_CONTROL)
    , clock(inner_container(), L"btnClock", SKIN_CONTROL)
{
    clock.set_focusable(false);
}

PanelDisplay::~PanelDisplay() = default;

// The flag only asks for the minus sign; the subtraction is the caller's work, guided by
// shows_remaining().
void PanelDisplay::set_time(double seconds) { clock.set_text(duration_text(seconds, !elapsed)); }

void PanelDisplay::on_click(Control* sender, const ClickInfo* info)
{
    // Only the clock acts as a button here, with the same command as Enter; other clicks go to the
    // base panel.
    if (sender != &clock)
        return ControlPanel::on_click(sender, info);
    fire(*this, L"DisplayEnter");
}

bool PanelDisplay::on_key_down(KeyCode key)
{
    switch (key) {
    case KEY_ENTER:
        fire(*this, L"DisplayEnter");
        return true;
    case KEY_LEFT:
        fire(*this, L"DisplayLeft");
        return true;
    case KEY_RIGHT:
        fire(*this, L"DisplayRight");
        return true;
    default:
        return false;
    }
}

PanelLevels::PanelLevels(Container* owner, const std::wstring& id, ControlKind kind, bool vas)
    : ControlPanel(owner, id, kind)
    , left(inner_container(), L"pbLeft", SKIN_CONTROL)
    , right(inner_container(), L"pbRight", SKIN_CONTROL)
    , volume_bar(inner_container(), L"pbVolume", SKIN_CONTROL)
    , volume_check(inner_container(), L"chkVolume", SKIN_CONTROL)
    , vas_check(inner_container(), L"chkVAS", SKIN_CONTROL)
{
    // The casts give the list a single element type, which the differing control classes would
    // not.
    for (Control* control : { static_cast<Control*>(&left), static_cast<Control*>(&right),
             static_cast<Control*>(&volume_bar), static_cast<Control*>(&volume_check),
             static_cast<Control*>(&vas_check) })
        control->set_focusable(false);
    // Both boxes are mere indicators, so they are disabled and change only from code.
    volume_check.set_enabled(false);
    vas_check.set_enabled(false);
    volume_check.set_visible(!vas);
    vas_check.set_visible(vas);
}

PanelLevels::~PanelLevels() = default;

void PanelLevels::on_slider_drag(Control* sender, double position)
{
    // Only the bar moves here; the output's volume is set in FormMain::on_changed.
    if (sender == &volume_bar)
        volume_bar.set_position(position);
}

bool PanelLevels::on_key_down(KeyCode key)
{
    if (key != KEY_LEFT && key != KEY_RIGHT)
        return false;
    // One key press moves the bar by 0.05, for example from 0.5 to 0.55.
    const double step = key == KEY_LEFT ? -0.05 : 0.05;
    volume_bar.set_position(volume_bar.get_slider_position() + step);
    return true;
}

PanelPosition::PanelPosition(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlPanel(owner, id, kind)
    , back(inner_container(), L"btnLeft", SKIN_CONTROL)
    , forward(inner_container(), L"btnRight", SKIN_CONTROL)
    , position(inner_container(), L"pbPosition", SKIN_CONTROL)
{
    back.set_focusable(false);
    forward.set_focusable(false);
    position.set_focusable(false);
}

PanelPosition::~PanelPosition() = default;

void PanelPosition::on_click(Control* sender, const ClickInfo* info)
{
    if (sender != &back && sender != &forward)
        return ControlPanel::on_click(sender, info);
    // The form seeks and moves the bar; it also keeps the request inside the track.
    const double step = sender == &back ? -0.05 : 0.05;
    // Passes the bar as the sender, not the button, because the form accepts a drag only from
    // "pbPosition".
    on_slider_drag(&position, position.get_slider_position() + step);
}

ControlButtonRepeat* PanelPosition::button_for(KeyCode key)
{
    if (key == KEY_LEFT)
        return &back;
    if (key == KEY_RIGHT)
        return &forward;
    return nullptr;
}

void PanelPosition::on_focus_lost()
{
    // The key's release goes elsewhere once the focus has left, so without this a held button
    // would stay pressed and keep stepping.
    back.set_pressed(false);
    forward.set_pressed(false);
    ControlPanel::on_focus_lost();
}

bool PanelPosition::on_key_down(KeyCode key)
{
    ControlButtonRepeat* button = button_for(key);
    if (!button)
        return false;
    // The key only holds the button down; the steps come from the button's clicks through
    // on_click, just as for a tap.
    button->set_pressed(true);
    return true;
}

bool PanelPosition::on_key_up(KeyCode key)
{
    ControlButtonRepeat* button = button_for(key);
    if (!button)
        return false;
    button->set_pressed(false);
    return true;
}

// The false given to the levels panel selects "chkVolume" as the visible indicator.
PanelPlay::PanelPlay(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlPanel(owner, id, kind)
    , display_panel(inner_container(), L"panelDisplay", SKIN_CONTROL)
    , levels_panel(inner_container(), L"panelLevels", SKIN_CONTROL, false)
    , position_part(inner_container(), L"panelPosition", SKIN_CONTROL)
{
}

PanelPlay::~PanelPlay() = default;
