/*
 * Forwards a timer's calls to an active object on the application's scheduler, whose run calls
 * back the timer's owner.
 */
#include "gui/runtime/Timer.h"

#include "gui/runtime/Application.h"
#include "gui/runtime/CActiveScheduler.h"
#include "gui/runtime/TimerImpl.h"

namespace {

constexpr int timer_priority = 2;

CActiveScheduler& scheduler()
{
    return Application::instance()->get_scheduler();
}

}

TimerImpl::TimerImpl(Timer& owner)
    : CActive(timer_priority)
    , owner(owner)
{
}

void TimerImpl::RunL()
{
    owner.callback.on_timer(owner);
}

void TimerImpl::DoCancel()
{
    due = GetTickCount();
    scheduler().run_timers();
}

Timer::Timer(TimerCallback& callback)
    : impl(std::make_unique<TimerImpl>(*this))
    , callback(callback)
{
}

Timer::~Timer()
{
    // start gives the scheduler a reference to impl, so the timer is disarmed before impl is
    // destroyed.
    cancel();
}

void Timer::start(double seconds)
{
    scheduler().start_timer(*impl, seconds);
}

void Timer::cancel()
{
    impl->cancel();
}

bool Timer::is_active() const
{
    return impl->is_active();
}
