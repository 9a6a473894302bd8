// Threads, events, mutexes and critical sections, every wait bounded so that a fault fails.
#include "host/testing/ChildProcess.h"

#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

// Milliseconds allowed for waits that should succeed. They return as soon as they can, so the full
// time is spent just when something is wrong.
constexpr DWORD patience = 5000;

// How an event is created, and what two immediate waits on it must then return.
struct EventCase {
    bool manual;
    bool initial;
    DWORD first_wait;
    DWORD second_wait;
};

TEST(Events, SetLetsOneWaitThroughUnlessManual)
{
    // The second row shows the difference: an automatic event created set lets the first wait
    // through, which resets it, so the second times out. The manual event in the last row
    // satisfies both.
    const EventCase cases[] = {
        { false, false, WAIT_TIMEOUT, WAIT_TIMEOUT },
        { false, true, WAIT_OBJECT_0, WAIT_TIMEOUT },
        { true, false, WAIT_TIMEOUT, WAIT_TIMEOUT },
        { true, true, WAIT_OBJECT_0, WAIT_OBJECT_0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.manual ? "manual" : "auto") << (c.initial ? ", set" : ", not set"));
        HANDLE event = CreateEventW(nullptr, c.manual, c.initial, nullptr);
        ASSERT_NE(event, nullptr);
        // A timeout of 0 tests the state without blocking, so the outcome does not depend on
        // timing.
        EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(c.first_wait));
        EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(c.second_wait));
        // A set with nobody waiting is kept for the next wait.
        EXPECT_TRUE(SetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
        EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(c.manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT));
        EXPECT_TRUE(ResetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
        EXPECT_TRUE(PulseEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT)) << "a pulse leaves nothing behind";
        EXPECT_TRUE(CloseHandle(event));
    }
}

// Shared by the three waiting threads of a round, hence the atomic counter. It lives on the test's
// stack, so the threads must end before the round does.
struct Waiter {
    HANDLE event;
    std::atomic<int>* released;
};

// Counts a successful wait and nothing else; a thread that times out still ends, but leaves the
// count short.
DWORD wait_and_count(LPVOID parameter)
{
    auto* waiter = static_cast<Waiter*>(parameter);
    if (WaitForSingleObject(waiter->event, patience) == WAIT_OBJECT_0)
        ++*waiter->released;
    return 0;
}

TEST(Events, AnAutoResetSetReleasesOneOfManyWaiters)
{
    for (BOOL manual : { FALSE, TRUE }) {
        std::atomic<int> released { 0 };
        HANDLE event = CreateEventW(nullptr, manual, FALSE, nullptr);
        Waiter waiter { event, &released };
        HANDLE threads[3];
        for (HANDLE& thread : threads)
            thread = CreateThread(nullptr, 0, wait_and_count, &waiter, 0, nullptr);
        // Gives the threads time to reach their wait. A late thread does not change the count,
        // because a set with no waiter is kept.
        Sleep(100);
        SetEvent(event);
        // One set frees all three threads from the manual event but a single one from the
        // automatic event.
        int first = manual ? 3 : 1;
        for (int i = 0; i < 500 && released < first; ++i)
            Sleep(10);
        Sleep(100); // room for a wrong second release to show
        EXPECT_EQ(released.load(), first);
        // Each further set lets one more through, once the one before has been taken.
        for (int expected = released + 1; expected <= 3; ++expected) {
            SetEvent(event);
            // The next set has to wait for this count. Setting an automatic event that is already
            // set adds nothing, so two quick sets could release one thread between them. For the
            // manual event the outer loop would start at 4 and does not run.
            for (int i = 0; i < 500 && released < expected; ++i)
                Sleep(10);
        }
        // All threads have to end before waiter and released go out of scope.
        EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, patience), DWORD(WAIT_OBJECT_0));
        EXPECT_EQ(released.load(), 3);
        for (HANDLE thread : threads)
            CloseHandle(thread);
        CloseHandle(event);
    }
}

TEST(Events, BoundedWaitsTimeOut)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 60), DWORD(WAIT_TIMEOUT));
    // Measured on the steady clock, so a change of the system time cannot disturb it; the wait may
    // run long but not return early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    CloseHandle(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(Waits, AnyAndAll)
{
    // The first two are manual and the third is automatic, so the third shows whether a wait has
    // consumed it.
    HANDLE events[3] = { CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr),
                         CreateEventW(nullptr, FALSE, FALSE, nullptr) };
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD(WAIT_TIMEOUT));
    SetEvent(events[2]);
    // The result carries the index of the event that ended the wait. This also resets that
    // automatic event, which is why it is set again below.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD(WAIT_OBJECT_0 + 2));
    SetEvent(events[1]);
    SetEvent(events[2]);
    // events[0] is still unset, so the wait for all three has to fail.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(events[2], 0), DWORD(WAIT_OBJECT_0)) << "a wait for all that failed took nothing";
    SetEvent(events[0]);
    SetEvent(events[2]);
    // Now all three are set. Success consumes the automatic one, as the next check shows.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(events[2], 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
    for (HANDLE event : events)
        CloseHandle(event);
}

// Returns 42 after a successful wait and 1 otherwise, so the exit code tells the test how the wait
// ended.
DWORD wait_for_parameter(LPVOID parameter)
{
    return WaitForSingleObject(static_cast<HANDLE>(parameter), patience) == WAIT_OBJECT_0 ? 42 : 1;
}

TEST(Threads, HandlesWaitForTheEndAndGiveTheExitCode)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, wait_for_parameter, go, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // The thread is held by go, so it is certain to be running here and while its exit code is
    // read below.
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, patience), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0)) << "an ended thread stays signalled";
    CloseHandle(thread);
    CloseHandle(go);
}

// The thread writes id before it sets done, and the test reads id after waiting for done. That
// order is what lets id be a plain DWORD.
struct Report {
    HANDLE go;
    HANDLE done;
    DWORD id;
};

DWORD report_id(LPVOID parameter)
{
    auto* report = static_cast<Report*>(parameter);
    WaitForSingleObject(report->go, patience);
    report->id = GetCurrentThreadId();
    SetEvent(report->done);
    return 0;
}

TEST(Threads, AHandleMayBeClosedWhileTheThreadRuns)
{
    Report report { CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr), 0 };
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, report_id, &report, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    // The handle is invalid at once, although the thread is still waiting for go.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    SetEvent(report.go);
    // With the thread's handle closed, this event is what tells the test that the thread has
    // filled in the report.
    ASSERT_EQ(WaitForSingleObject(report.done, patience), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(report.id, id);
    CloseHandle(report.go);
    CloseHandle(report.done);
}

TEST(Threads, PrioritiesAreTheDevicesValues)
{
    // Keeps the thread alive while its priority is changed and read back.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, wait_for_parameter, go, 0, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    for (int priority : { THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL,
                          THREAD_PRIORITY_HIGHEST }) {
        EXPECT_TRUE(SetThreadPriority(thread, priority));
        EXPECT_EQ(GetThreadPriority(thread), priority);
    }
    // A value outside the known priorities is refused and leaves the last one set, HIGHEST, in
    // place.
    EXPECT_FALSE(SetThreadPriority(thread, 8));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
    // GetCurrentThread gives a pseudo-handle, which both calls have to accept like a real one.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
    SetEvent(go);
    WaitForSingleObject(thread, patience);
    CloseHandle(thread);
    CloseHandle(go);
}

// Returns 1 if the new thread started with a last error of 0 and then kept its own 7.
DWORD set_and_read_last_error(LPVOID)
{
    DWORD seen = GetLastError();
    SetLastError(7);
    return seen == 0 && GetLastError() == 7 ? 1 : 0;
}

TEST(Threads, LastErrorBelongsToItsThread)
{
    SetLastError(ERROR_SHARING_VIOLATION);
    HANDLE thread = CreateThread(nullptr, 0, set_and_read_last_error, nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, patience), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 1u);
    // Neither the other thread's 7 nor the successful calls in between may disturb this thread's
    // value.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(thread);
}

// Pairs the section with a count of the successful entries made by other threads.
struct Section {
    CRITICAL_SECTION* section;
    std::atomic<int> entered { 0 };
};

// Tries without blocking and leaves straight after a success, so the section is free again when
// the thread ends.
DWORD try_section(LPVOID parameter)
{
    auto* s = static_cast<Section*>(parameter);
    if (TryEnterCriticalSection(s->section)) {
        ++s->entered;
        LeaveCriticalSection(s->section);
    }
    return 0;
}

// The attempt needs a second thread because the owner itself could enter again. It waits for that
// thread to end, so s.entered is settled when the caller reads it.
void try_from_other_thread(Section& s)
{
    HANDLE thread = CreateThread(nullptr, 0, try_section, &s, 0, nullptr);
    WaitForSingleObject(thread, patience);
    CloseHandle(thread);
}

TEST(CriticalSections, AreRecursiveAndExclusive)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    Section s { &section };
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // The owner's try succeeds and counts as a third entry, so three leaves are needed before
    // another thread gets in.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    try_from_other_thread(s);
    EXPECT_EQ(s.entered.load(), 0);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    try_from_other_thread(s);
    EXPECT_EQ(s.entered.load(), 0) << "one entry is still held";
    LeaveCriticalSection(&section);
    try_from_other_thread(s);
    EXPECT_EQ(s.entered.load(), 1);
    DeleteCriticalSection(&section);
}

// The wait result becomes the thread's exit code. The short limit suits cases where a timeout is
// expected; after a success the thread ends without releasing.
DWORD wait_mutex_briefly(LPVOID parameter)
{
    return WaitForSingleObject(static_cast<HANDLE>(parameter), 50);
}

// Releases after the wait, so that a success leaves the mutex free for whoever comes next.
DWORD wait_mutex_and_release(LPVOID parameter)
{
    DWORD result = WaitForSingleObject(static_cast<HANDLE>(parameter), patience);
    ReleaseMutex(static_cast<HANDLE>(parameter));
    return result;
}

// Ends without a release on purpose, to leave the mutex abandoned.
DWORD take_mutex_and_end(LPVOID parameter)
{
    return WaitForSingleObject(static_cast<HANDLE>(parameter), patience);
}

// Runs the routine to its end on a new thread and returns its exit code. The code starts as
// WAIT_FAILED so that a failed query cannot look like success.
DWORD run_thread(LPTHREAD_START_ROUTINE routine, HANDLE parameter)
{
    HANDLE thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
    WaitForSingleObject(thread, patience);
    DWORD code = WAIT_FAILED;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

TEST(Mutexes, OwnershipIsRecursiveAndPerThread)
{
    // Created already owned, so the wait that follows makes it owned twice and two releases are
    // needed.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(run_thread(wait_mutex_briefly, mutex), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(run_thread(wait_mutex_briefly, mutex), DWORD(WAIT_TIMEOUT)) << "owned twice, released once";
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The two releases above have ended the ownership, so a third is refused.
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    EXPECT_EQ(run_thread(wait_mutex_and_release, mutex), DWORD(WAIT_OBJECT_0));
    // A thread that ends owning the mutex leaves it abandoned for the next owner.
    EXPECT_EQ(run_thread(take_mutex_and_end, mutex), DWORD(WAIT_OBJECT_0));
    // An abandoned mutex is still acquired by this wait, which is why it is released afterwards.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(Mutexes, NamesShareOneMutexWithinTheProcess)
{
    HANDLE first = CreateMutexW(nullptr, FALSE, L"TavioClass_Test");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // TRUE asks for ownership, but that holds just for a new mutex. This one exists, so the call
    // returns a second handle to it without taking it, and the thread below can.
    HANDLE second = CreateMutexW(nullptr, TRUE, L"TavioClass_Test");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    ASSERT_NE(second, first);
    EXPECT_EQ(run_thread(wait_mutex_briefly, second), DWORD(WAIT_OBJECT_0)) << "an existing mutex is not taken";
    CloseHandle(first);
    CloseHandle(second);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, L"TavioClass_Event");
    // The name already belongs to an event, and one name cannot stand for two kinds of object.
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, L"TavioClass_Event"), nullptr);
    CloseHandle(event);
}

// The owner half; the second process stands for another start of the program.
TEST(Mutexes, ANamedMutexIsHeldAgainstOtherProcesses)
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"TavioClass_Meloran");
    // A failure stops the test, since without ownership the first child run would prove nothing.
    ASSERT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0));
    // The child passes if its wait times out. Run again after the release, the other child must
    // get the mutex.
    EXPECT_EQ(cehost::testing::run_test_in_new_process("Mutexes.SecondProcessFindsItHeld"), 0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(cehost::testing::run_test_in_new_process("Mutexes.SecondProcessGetsItWhenFree"), 0);
    CloseHandle(mutex);
}

TEST(Mutexes, SecondProcessFindsItHeld)
{
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "runs as the second process of ANamedMutexIsHeldAgainstOtherProcesses";
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"TavioClass_Meloran");
    // A short limit, because the first process holds the mutex for the whole run and this wait is
    // meant to time out.
    EXPECT_EQ(WaitForSingleObject(mutex, 100), DWORD(WAIT_TIMEOUT));
    CloseHandle(mutex);
}

TEST(Mutexes, SecondProcessGetsItWhenFree)
{
    if (!cehost::testing::is_test_child_process())
        GTEST_SKIP() << "runs as the second process of ANamedMutexIsHeldAgainstOtherProcesses";
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"TavioClass_Meloran");
    // The full limit applies here because this wait is expected to succeed.
    EXPECT_EQ(WaitForSingleObject(mutex, patience), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(Interlocked, ReturnsAsThePlatformDoes)
{
    // Increment and decrement return the new value, while the exchange calls return the old one:
    // adding 10 to 5 returns 5 and leaves 15.
    LONG volatile value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(InterlockedExchange(&value, -1), 15);
    // The comparand 0 does not match the current -1, so nothing is stored. The later call compares
    // with -1 and stores 3.
    EXPECT_EQ(InterlockedCompareExchange(&value, 3, 0), -1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(InterlockedCompareExchange(&value, 3, -1), -1);
    EXPECT_EQ(value, 3);
    // The largest positive value wraps to the most negative one.
    value = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&value), LONG(0x80000000));
}

// On a new thread the first start must give S_OK, whatever count the calling thread holds.
DWORD initialise_com(LPVOID)
{
    HRESULT first = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
    return first == S_OK ? 1 : 0;
}

TEST(Com, StartUpIsCountedPerThread)
{
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // S_FALSE still counts as a start, so two CoUninitialize calls follow below. The refused
    // change of mode does not count and needs none.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(run_thread(initialise_com, nullptr), 1u);
    CoUninitialize();
    CoUninitialize();
    // Works now that the count is back to zero: the thread is free to choose another mode.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
    void* memory = CoTaskMemAlloc(16);
    EXPECT_NE(memory, nullptr);
    CoTaskMemFree(memory);
}

}
