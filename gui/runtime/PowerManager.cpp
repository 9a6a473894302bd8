/*
 * Switches the display through driver escapes on the screen DC and decides when to do so from form
 * timer ticks and the window's input messages. Each tick restarts the stopwatch while another
 * window is in front or the display is off, so only an unbroken idle stretch can exceed the
 * interval.
 */
#include "gui/runtime/PowerManager.h"

#include "base/Log.h"
#include "gui/forms/Form.h"
#include "gui/graphics/ScopedScreenDC.h"
#include "gui/runtime/DeviceFacts.h"

namespace {

constexpr double watch_period_s = 1.0;

bool can_switch(HDC screen)
{
    // ExtEscape answers zero for an escape the driver does not implement, so this query comes
    // before each use.
    const DWORD escape = SETPOWERMANAGEMENT;
    return ExtEscape(screen, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0;
}

VIDEO_POWER_MANAGEMENT power_record(ULONG state)
{
    VIDEO_POWER_MANAGEMENT record {};
    record.Length = sizeof record;
    record.DPMSVersion = 1;
    record.PowerState = state;
    return record;
}

}

PowerManager::PowerManager(Form& owner)
    : owner(owner)
{
}

void PowerManager::set_display(bool)
{
}

bool PowerManager::is_display_on()
{
    return true;
}

PowerManagerImpl::PowerManagerImpl(Form& owner)
    : PowerManager(owner)
{
    attach(owner.get_window());
    timer_id = owner.set_timer(watch_period_s);
}

PowerManagerImpl::~PowerManagerImpl()
{
    // The timer is killed through the form, so the form must outlive its manager.
    owner.kill_timer(timer_id);
    detach();
}

void PowerManagerImpl::set_display(bool on)
{
    is_display_on();
    ScopedScreenDC screen;
    if (!can_switch(screen))
        return;
    const VIDEO_POWER_MANAGEMENT record = power_record(on ? VideoPowerOn : VideoPowerOff);
    ExtEscape(screen, SETPOWERMANAGEMENT, sizeof record, reinterpret_cast<LPCSTR>(&record), 0, nullptr);
    if (on)
        stopwatch.restart();
}

bool PowerManagerImpl::is_display_on()
{
    ScopedScreenDC screen;
    if (!can_switch(screen))
        return true;
    // State 0 is not VideoPowerOn, so a record the driver leaves unfilled reads as a display that
    // is off.
    VIDEO_POWER_MANAGEMENT record = power_record(0);
    ExtEscape(screen, GETPOWERMANAGEMENT, 0, nullptr, sizeof record, reinterpret_cast<LPSTR>(&record));
    return record.PowerState == VideoPowerOn;
}

LRESULT PowerManagerImpl::on_message(UINT message, WPARAM wparam, LPARAM, bool&)
{
    if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) {
        get_log() << L"PowerManagerImpl interesting message\n";
        set_display(true);
        // Still needed after set_display, which returns before its own restart when the driver
        // cannot switch.
        stopwatch.restart();
    } else if (message == WM_TIMER && wparam == static_cast<WPARAM>(timer_id)) {
        // Idle time counts only while the program is in front and the display is on.
        if (hwnd() != GetForegroundWindow() || !is_display_on()) {
            stopwatch.restart();
            return 0;
        }
        // Checked once per tick, so with an interval of 30 the display goes off at the first tick
        // past 30 seconds.
        if (interval != 0 && stopwatch.elapsed() > interval) {
            get_log() << L"PowerManagerImpl time.elapsed() > interval\n";
            set_display(false);
        }
    }
    return 0;
}

void create_power_manager(std::unique_ptr<PowerManager>& holder, Form& main_form)
{
    // The new manager is built before the assignment destroys an old one, so for a moment both may
    // hook the window.
    if (is_smartphone())
        holder = std::make_unique<PowerManager>(main_form);
    else
        holder = std::make_unique<PowerManagerImpl>(main_form);
}
