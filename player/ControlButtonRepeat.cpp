/*
 * Drives the repeated clicks of a held button with a one-shot delay that on_timer starts again
 * after each click.
 */
#include "player/ControlButtonRepeat.h"

#include "gui/controls/ClickInfo.h"

ControlButtonRepeat::ControlButtonRepeat(Container* owner, const std::wstring& id, ControlKind kind)
    : ControlButton(owner, id, kind)
{
}

ControlButtonRepeat::~ControlButtonRepeat() = default;

void ControlButtonRepeat::on_pressed_changed(bool pressed)
{
    if (pressed) {
        interval = 0.5;
        timer.start(interval);
    } else {
        timer.cancel();
        if (fired) {
            fired = false;
            const ClickInfo info { false, {} };
            on_click(this, &info);
        }
    }
    ControlButton::on_pressed_changed(pressed);
}

void ControlButtonRepeat::on_timer(Timer&)
{
    // A tick that comes after the release must neither click nor start the timer again.
    if (!is_pressed())
        return;
    fired = true;
    const ClickInfo info { false, {} };
    on_click(this, &info);
    // The delays run 0.5, 0.25, 0.125, 0.0625 and 0.03125, then stay there.
    if (interval > 0.05)
        interval /= 2;
    timer.start(interval);
}
