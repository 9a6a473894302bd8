#include "gui/runtime/CActiveScheduler.h"

#include "base/CriticalSection.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gui/runtime/CActive.h"
#include "gui/runtime/TimerImpl.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

namespace {

constexpr UINT_PTR timer_id = 1;
// The delay that stands for "no timer pending", and the longest the window timer is set for.
constexpr LONG no_timer_ms = 10000000;

std::wstring object_text(const wchar_t* before, const CActive& object, const wchar_t* after)
{
    std::wstring text;
    text << before << object.id() << after;
    return text;
}

}

class CActiveSchedulerImpl {
public:
    CActiveSchedulerImpl(CActiveScheduler& scheduler, HINSTANCE instance, const std::wstring& class_name);
    ~CActiveSchedulerImpl();

    void set_active(CActive& object);
    void notify(CActive& object);
    bool process_actives();
    void cancel(CActive& object);
    void start_timer(TimerImpl& timer, double seconds);
    void run_timers();

    static void mark(CActive& object, bool active) { object.active.store(active); }

    // The number of objects marked active; changed on the GUI thread, read at the end.
    std::atomic<long> active_counter { 0 };

private:
    // Takes object off the ready list when it is there; lock held.
    bool take_ready(CActive& object);

    // Guards ready; notify runs on any thread.
    CriticalSection lock;
    std::deque<CActive*> ready;
    // GUI thread only, in order of arming.
    std::vector<TimerImpl*> timers;
    HWND window { nullptr };
};

CActiveSchedulerImpl::CActiveSchedulerImpl(CActiveScheduler& scheduler, HINSTANCE instance,
                                           const std::wstring& class_name)
{
    WNDCLASSW wc {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = scheduler_window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = class_name.c_str();
    RegisterClassW(&wc);
    window = CreateWindowExW(0, class_name.c_str(), class_name.c_str(), WS_POPUP, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                             nullptr, nullptr, instance, nullptr);
    SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&scheduler));
}

CActiveSchedulerImpl::~CActiveSchedulerImpl()
{
    DestroyWindow(window);
}

void CActiveSchedulerImpl::set_active(CActive& object)
{
    if (object.is_active())
        report_fatal(L"CActiveScheduler::set_active()", object_text(L"Object ", object, L" is already active"));
    mark(object, true);
    ++active_counter;
}

void CActiveSchedulerImpl::notify(CActive& object)
{
    if (!object.is_active())
        report_fatal(L"CActiveScheduler::notify()", object_text(L"Active object ", object, L" is not active"));
    ScopedLock guard(lock);
    ready.push_back(&object);
    PostMessageW(window, WM_ACTIVE_READY, 0, 0);
}

bool CActiveSchedulerImpl::process_actives()
{
    for (;;) {
        CActive* object = nullptr;
        {
            ScopedLock guard(lock);
            if (ready.empty())
                return true;
            object = ready.front();
            ready.pop_front();
        }
        if (!object->is_active())
            report_fatal(L"CActiveScheduler::process_actives()",
                         object_text(L"Active object ", *object, L" is not marked active"));
        mark(*object, false);
        --active_counter;
        // RunL may arm the object again, notify, start timers or run a nested modal loop, which
        // comes back here; the list is read afresh each turn.
        object->RunL();
    }
}

bool CActiveSchedulerImpl::take_ready(CActive& object)
{
    auto found = std::find(ready.begin(), ready.end(), &object);
    if (found == ready.end())
        return false;
    ready.erase(found);
    return true;
}

void CActiveSchedulerImpl::cancel(CActive& object)
{
    object.DoCancel();
    bool took_wake_up = false;
    for (;;) {
        {
            ScopedLock guard(lock);
            if (take_ready(object)) {
                mark(object, false);
                --active_counter;
                break;
            }
        }
        // Only the scheduler's own wake-ups are taken, undispatched: other ready objects wait for
        // the repost below rather than run inside the caller's cancel.
        MSG msg;
        const BOOL got = GetMessageW(&msg, window, WM_ACTIVE_READY, WM_ACTIVE_READY);
        if (got == 0) {
            // The quit belongs to the loop around this one.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        took_wake_up = true;
    }
    if (took_wake_up)
        PostMessageW(window, WM_ACTIVE_READY, 0, 0);
}

void CActiveSchedulerImpl::start_timer(TimerImpl& timer, double seconds)
{
    if (timer.is_active())
        cancel(timer);
    timer.due = GetTickCount() + static_cast<DWORD>(static_cast<int>(seconds * 1000.0 + 0.5));
    set_active(timer);
    timers.push_back(&timer);
    run_timers();
}

void CActiveSchedulerImpl::run_timers()
{
    KillTimer(window, timer_id);
    const DWORD now = GetTickCount();
    LONG next = no_timer_ms;
    std::erase_if(timers, [&](TimerImpl* timer) {
        // A signed difference, so the wrap of the tick count does no harm.
        const LONG left = static_cast<LONG>(timer->due - now);
        if (left <= 0) {
            notify(*timer);
            return true;
        }
        next = std::min(next, left);
        return false;
    });
    // A timer further ahead than the longest delay is looked at again after that delay.
    if (!timers.empty())
        SetTimer(window, timer_id, static_cast<UINT>(next), nullptr);
}

CActiveScheduler::CActiveScheduler(HINSTANCE instance, const std::wstring& application_class)
    : impl(std::make_unique<CActiveSchedulerImpl>(*this, instance, L"CActive" + application_class))
{
}

CActiveScheduler::~CActiveScheduler()
{
    if (const long counter = impl->active_counter.load(); counter != 0) {
        std::wstring text = L"Some active objects still live while scheduler is terminating active_counter=";
        text << counter;
        report_fatal(L"", text);
    }
}

void CActiveScheduler::set_active(CActive& object)
{
    impl->set_active(object);
}

void CActiveScheduler::notify(CActive& object)
{
    impl->notify(object);
}

bool CActiveScheduler::process_actives()
{
    return impl->process_actives();
}

void CActiveScheduler::cancel(CActive& object)
{
    impl->cancel(object);
}

void CActiveScheduler::start_timer(TimerImpl& timer, double seconds)
{
    impl->start_timer(timer, seconds);
}

void CActiveScheduler::run_timers()
{
    impl->run_timers();
}

LRESULT CALLBACK scheduler_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_ACTIVE_READY || message == WM_TIMER) {
        if (auto* scheduler = reinterpret_cast<CActiveScheduler*>(GetWindowLongPtrW(hwnd, GWL_USERDATA))) {
            if (message == WM_ACTIVE_READY)
                scheduler->process_actives();
            else
                scheduler->run_timers();
        }
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}
