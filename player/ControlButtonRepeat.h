#pragma once
#include "gui/controls/ControlButton.h"
#include "gui/runtime/Timer.h"

// A button that, while held, clicks again and again: first half a second after the press, then
// at intervals that halve down to 1/32 s. A hold that fired clicks once more when released, before
// the button's own release click.
class ControlButtonRepeat : public ControlButton, public TimerCallback {
public:
    ControlButtonRepeat(Container* owner, const std::wstring& id, ControlKind kind);

    void on_pressed_changed(bool pressed) override;
    void on_timer(Timer& timer) override;
    using ControlButton::on_timer;
    ~ControlButtonRepeat() override;

private:
    Timer timer { *this };
    bool fired { false };
    double interval { 0.5 };
};
