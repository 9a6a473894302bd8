// Active objects and one-shot timers on the GUI thread, driven on the manual clock.
#include "gui/runtime/Application.h"
#include "gui/runtime/CActive.h"
#include "gui/runtime/CActiveScheduler.h"
#include "gui/runtime/Timer.h"

#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace driver = cehost::testing;

// Records the tick of every expiry and may act on it.
class Expiries : public TimerCallback {
public:
    void on_timer(Timer& timer) override
    {
        // The tick is stored before the action runs, so an action that looks at the number of
        // ticks already counts the current expiry.
        ticks.push_back(GetTickCount());
        if (then)
            then(timer);
    }

    std::vector<DWORD> ticks;
    std::function<void(Timer&)> then;
};

// An active object completed by hand or by a worker thread.
class Completion : public CActive {
public:
    Completion() : CActive(0) { }
    ~Completion() override
    {
        // A std::thread destroyed while still joinable ends the process. Joining here also keeps
        // the mutex and the condition alive for as long as the worker uses them.
        if (worker.joinable())
            worker.join();
    }

    void RunL() override { ++runs; }
    // Completes from a worker once the test lets it go.
    void DoCancel() override
    {
        ++cancels;
        // The completion has to come from another thread, because the one that called cancel is
        // waiting for it. A second cancel before release would assign over a running thread, which
        // ends the process.
        worker = std::thread([this] {
            std::unique_lock lock(mutex);
            // The flag is tested as well as the signal, so a release that comes before the worker
            // starts to wait is not lost.
            released.wait(lock, [this] { return go; });
            Application::instance()->get_scheduler().notify(*this);
        });
    }

    // Must follow a cancel that started the worker, since joining a thread that was never started
    // throws. On return the worker has made its notify call.
    void release()
    {
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_one();
        worker.join();
    }

    int runs { 0 };
    int cancels { 0 };

private:
    std::thread worker;
    std::mutex mutex;
    std::condition_variable released;
    bool go { false };
};

class Scheduler : public testing::Test {
protected:
    void SetUp() override
    {
        driver::use_manual_clock(start_tick);
        ASSERT_NE(window, nullptr);
    }

    // Whether the hidden window's timer has come due by now.
    bool window_timer_due()
    {
        MSG msg;
        // The message is only looked at, not removed, so the expiry is still there for the message
        // loop to handle.
        return PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    }

    CActiveScheduler& scheduler() { return application.get_scheduler(); }

    static constexpr DWORD start_tick = 1000;
    Application application { GetModuleHandleW(nullptr) };
    // Looked up while the fixture is constructed, so it must stay declared after the application,
    // whose scheduler's window it finds. SetUp stops the test when there is none.
    HWND window { driver::find_window(L"CActiveTavioClass_") };
    Expiries expiries;
};

TEST_F(Scheduler, TheDelayIsRoundedToTheMillisecondHalvesUp)
{
    struct Case {
        double seconds;
        DWORD ms;
    };
    // The pairs sit on both sides of a half: 0.0204 s is 20.4 ms and gives 20, while 0.0205 s is
    // 20.5 ms and gives 21.
    for (const Case c : { Case { 0.0004, 0 }, Case { 0.0005, 1 }, Case { 0.0204, 20 }, Case { 0.0205, 21 },
                          Case { 0.1234, 123 }, Case { 0.1235, 124 } }) {
        expiries.ticks.clear();
        const DWORD armed = GetTickCount();
        Timer timer(expiries);
        timer.start(c.seconds);
        // Runs the messages without moving the clock: a delay rounded to 0 fires here, at the tick
        // it was armed, and a longer one must not.
        ASSERT_TRUE(driver::run_until_idle());
        if (c.ms > 0) {
            EXPECT_TRUE(expiries.ticks.empty()) << c.seconds;
            // The extra 10 ms leaves room for the shortest window timer: the 1 ms case advances 11
            // and fires at 10.
            ASSERT_TRUE(driver::advance(c.ms + 10));
        }
        // The host's window timers tick at least 10 ms apart, so a 1 ms timer fires after 10.
        const DWORD expected = armed + (c.ms == 0 ? 0 : std::max<DWORD>(c.ms, 10));
        EXPECT_EQ(expiries.ticks, std::vector<DWORD> { expected }) << c.seconds;
        EXPECT_FALSE(timer.is_active());
    }
}

TEST_F(Scheduler, StartingAnArmedTimerReplacesItsExpiry)
{
    Timer timer(expiries);
    timer.start(0.1);
    ASSERT_TRUE(driver::advance(60));
    timer.start(0.1);
    EXPECT_TRUE(timer.is_active());
    ASSERT_TRUE(driver::advance(200));
    // The first start was due at 1100. The restart at 1060 moves that to 1160, and the single
    // entry shows that the old expiry is gone although the clock ran to 1260.
    EXPECT_EQ(expiries.ticks, std::vector<DWORD> { start_tick + 160 });
}

TEST_F(Scheduler, TheWindowTimerFollowsTheNearestExpiryAndStopsWithTheLast)
{
    Expiries first;
    Timer longer(expiries);
    Timer shorter(first);
    longer.start(0.1);
    shorter.start(0.05);
    // The clock is moved separately from the message loop here, so that the window timer can be
    // seen coming due before its expiry is handled.
    driver::advance_clock(49);
    EXPECT_FALSE(window_timer_due());
    driver::advance_clock(1);
    EXPECT_TRUE(window_timer_due());
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(first.ticks, std::vector<DWORD> { start_tick + 50 });
    EXPECT_TRUE(expiries.ticks.empty());
    driver::advance_clock(49);
    EXPECT_FALSE(window_timer_due()) << "the window timer is set for the remainder of the other";
    driver::advance_clock(1);
    EXPECT_TRUE(window_timer_due());
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(expiries.ticks, std::vector<DWORD> { start_tick + 100 });
    // 20,000 s is longer than the delay the next test uses to exceed the longest window timer, so
    // a window timer left running would show up here.
    driver::advance_clock(20'000'000);
    EXPECT_FALSE(window_timer_due()) << "no timer is armed";
}

// A timer due further ahead than the scheduler's longest window timer still fires, at its time.
TEST_F(Scheduler, ATimerBeyondTheLongestWindowTimerStillFires)
{
    Timer timer(expiries);
    timer.start(10'001.0);
    // 10,001 s is 10,001,000 ms, so this stops 1 ms short. The window timer has to be set again on
    // the way without the callback being called early.
    ASSERT_TRUE(driver::advance(10'000'999));
    EXPECT_TRUE(expiries.ticks.empty());
    ASSERT_TRUE(driver::advance(1));
    EXPECT_EQ(expiries.ticks, std::vector<DWORD> { start_tick + 10'001'000 });
}

TEST_F(Scheduler, TheWrapOfTheTickCountDoesNoHarm)
{
    // Only 21 ticks remain before the count returns to 0, so the expiry 100 ms later lies at tick
    // 79. Comparing plain tick values would take it for long past and fire at once.
    driver::use_manual_clock(0xFFFFFFFFull - 20);
    Timer timer(expiries);
    timer.start(0.1);
    ASSERT_TRUE(driver::advance(99));
    EXPECT_TRUE(expiries.ticks.empty());
    ASSERT_TRUE(driver::advance(1));
    EXPECT_EQ(expiries.ticks, std::vector<DWORD> { DWORD(0xFFFFFFFFull - 20 + 100) });
}

TEST_F(Scheduler, ATimerMayStartItselfAgainFromItsExpiry)
{
    Timer timer(expiries);
    expiries.then = [&](Timer& fired) {
        EXPECT_EQ(&fired, &timer);
        // The timer is already inactive when its callback runs, which is what lets the callback
        // start it again. The third expiry does not, so the rest of the 500 ms adds no tick.
        EXPECT_FALSE(fired.is_active());
        if (expiries.ticks.size() < 3)
            fired.start(0.05);
    };
    timer.start(0.05);
    ASSERT_TRUE(driver::advance(500));
    EXPECT_EQ(expiries.ticks, (std::vector<DWORD> { start_tick + 50, start_tick + 100, start_tick + 150 }));
}

// Cancelled after it came due, before its expiry was handled: it does not fire, and a timer due
// with it still does.
TEST_F(Scheduler, ACancelledTimerDoesNotFireEvenWhenAlreadyDue)
{
    Expiries other_expiries;
    Timer timer(expiries);
    Timer other(other_expiries);
    timer.start(0);
    other.start(0);
    timer.cancel();
    EXPECT_FALSE(timer.is_active());
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_TRUE(expiries.ticks.empty());
    EXPECT_EQ(other_expiries.ticks.size(), 1u);

    // The same timer can be armed again after a cancel. This time it is cancelled 20 ms into its
    // 50, before it comes due.
    timer.start(0.05);
    ASSERT_TRUE(driver::advance(20));
    timer.cancel();
    ASSERT_TRUE(driver::advance(100));
    EXPECT_TRUE(expiries.ticks.empty());
}

TEST_F(Scheduler, ReadyObjectsRunInOrderOfNotification)
{
    std::vector<int> order;
    struct Step : CActive {
        Step(std::vector<int>& order, int n) : CActive(0), order(order), n(n) { }
        void RunL() override { order.push_back(n); }
        void DoCancel() override { }
        std::vector<int>& order;
        int n;
    };
    Step one(order, 1), two(order, 2), three(order, 3);
    // The order of notification differs from the order of construction, so the result 2, 3, 1 can
    // come only from the former. Each object is made active first, as notify is fatal on an
    // inactive one.
    for (Step* step : { &two, &three, &one }) {
        step->set_active();
        scheduler().notify(*step);
    }
    EXPECT_TRUE(order.empty()) << "ready objects run from the message loop, not inside notify";
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(order, (std::vector<int> { 2, 3, 1 }));
    // RunL does nothing to the state here; the scheduler itself marks the object inactive when it
    // runs it.
    EXPECT_FALSE(one.is_active());
}

// The cancel waits, taking only the scheduler's own wake-ups, until a worker completes the object;
// an object that was ready meanwhile runs afterwards from the message loop, not inside the cancel.
TEST_F(Scheduler, ACancelWaitsForTheWorkerAndLeavesOtherReadyObjectsForLater)
{
    Completion waiting;
    Completion ready;
    ready.set_active();
    scheduler().notify(ready);
    waiting.set_active();
    // Has to be set up before the cancel, which blocks this thread: the step runs while the cancel
    // waits and lets the worker complete the object.
    driver::run_when_idle({ [&] { waiting.release(); } });
    waiting.cancel();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    driver::stop_idle_steps();
    EXPECT_EQ(waiting.cancels, 1);
    EXPECT_FALSE(waiting.is_active());
    EXPECT_EQ(ready.runs, 0);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(ready.runs, 1);
    // The completion only ended the wait; a cancelled object does not get its RunL.
    EXPECT_EQ(waiting.runs, 0);
}

// A quit taken by a cancel's wait ends the wait and is left for the loop around it.
TEST_F(Scheduler, AQuitWhileACancelWaitsIsLeftForTheLoopAroundIt)
{
    Completion never;
    never.set_active();
    // Posted before the cancel, so its wait meets the quit while the worker is still held back.
    PostQuitMessage(3);
    never.cancel();
    EXPECT_TRUE(never.is_active()) << "it never completed";
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
    // The object is still active, and destroying it like that is fatal. Letting the worker
    // complete it and running the loop makes it inactive; as the cancel was given up, RunL runs as
    // for any completion.
    never.release();
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(never.runs, 1);
}

// Every message loop dispatches the scheduler's wake-up, so work completed by a worker runs while a
// message box is open.
TEST_F(Scheduler, AWorkerCompletionRunsInsideANestedLoop)
{
    Completion work;
    work.set_active();
    std::thread worker;
    bool ran_inside = false;
    driver::keep_modal_windows_open(true);
    // The first step completes the object from a worker; the second, at the next idle moment,
    // notes whether RunL has run and then closes the box. The note must be taken before the box
    // closes, as a later run would not prove that the nested loop did it.
    driver::run_when_idle({ [&] {
                               worker = std::thread([&] { scheduler().notify(work); });
                               worker.join();
                           },
                            [&] {
                                ran_inside = work.runs == 1;
                                SendMessageW(driver::find_window(L"#32770"), WM_COMMAND, IDOK, 0);
                            } });
    MessageBoxW(nullptr, L"Waiting", L"Test", MB_OK);
    driver::stop_idle_steps();
    driver::keep_modal_windows_open(false);
    EXPECT_TRUE(ran_inside);
    EXPECT_EQ(work.runs, 1);
}

using SchedulerDeath = Scheduler;

TEST_F(SchedulerDeath, MisuseIsFatal)
{
    // In this style the child process starts the test program afresh instead of going on from a
    // fork, which matters once threads are in use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH({
        Completion object;
        object.set_active();
        object.set_active();
    }, "CActiveScheduler::set_active\\(\\): Object [0-9]+ is already active");
    EXPECT_DEATH({
        Completion object;
        scheduler().notify(object);
    }, "CActiveScheduler::notify\\(\\): Active object [0-9]+ is not active");
    // The second notify is accepted, as the object is still active, and queues it twice. The first
    // entry runs and makes it inactive, so the second is found not active. process_actives is
    // called directly because no message loop runs here.
    EXPECT_DEATH({
        Completion object;
        object.set_active();
        scheduler().notify(object);
        scheduler().notify(object);
        scheduler().process_actives();
    }, "CActiveScheduler::process_actives\\(\\): Active object [0-9]+ is not marked active");
    EXPECT_DEATH({
        Completion object;
        object.set_active();
    }, "CActive::~CActive\\(\\): Active object [0-9]+ is already active");
    // The fixture already holds an Application, and a process may have only one at a time.
    EXPECT_DEATH({ Application second(nullptr); }, "Application::Application: instance != 0");
}

// Does without the fixture, because its Application would make the one created here a fatal
// second.
TEST(SchedulerEnd, ActiveObjectsLeftAtTheEndAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The objects are on the heap so that the application can be deleted while both timers are
    // still armed. Each armed timer counts as one active object, hence the 2 in the message.
    EXPECT_DEATH({
        auto* application = new Application(nullptr);
        Expiries expiries;
        auto* timer = new Timer(expiries);
        auto* other = new Timer(expiries);
        timer->start(1);
        other->start(2);
        delete application;
    }, "Some active objects still live while scheduler is terminating active_counter=2");
}

}
