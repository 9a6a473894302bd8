#pragma once

#include "base/Stopwatch.h"
#include "gui/runtime/WindowHook.h"

#include <memory>

class Form;

// Switches the display off after an idle time while the program is in front, and on again at the
// next tap or key. This plain form, made on a Smartphone (whose shell minds the display), only
// keeps its values: no timer, no watch, the display always on. GUI thread only.
class PowerManager {
public:
    explicit PowerManager(Form& owner);
    virtual ~PowerManager() = default;
    PowerManager(const PowerManager&) = delete;
    PowerManager& operator=(const PowerManager&) = delete;

    // Seconds of idle time before the display goes off; 0 never.
    void set_interval(double seconds) { interval = seconds; }
    // Starts the idle time afresh.
    void restart() { stopwatch.restart(); }

    virtual void set_display(bool on);
    virtual bool is_display_on();

protected:
    Form& owner;
    int timer_id { 0 };
    double interval { 0 };
    Stopwatch stopwatch;
};

// The Pocket PC's manager: it watches the main form's window for taps and keys, checks the idle
// time on a one-second form timer, and asks the display driver, where it can, to switch.
class PowerManagerImpl : public PowerManager, public WindowHook {
public:
    explicit PowerManagerImpl(Form& owner);
    ~PowerManagerImpl() override;

    void set_display(bool on) override;
    // True also when the display driver cannot switch.
    bool is_display_on() override;

    // Never consumes a message.
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;
};

// The manager for the device, in place of whatever holder held.
void create_power_manager(std::unique_ptr<PowerManager>& holder, Form& main_form);
