/*
 * Creates events, shares them by name, and sets, resets or pulses them. CreateEventW finds or
 * makes an EventObject and gives out a handle; EventModify turns such a handle back into the
 * object and changes it. Both work under the dispatch lock, and EventModify wakes the waiters once
 * it has let go of that lock.
 */
#include <windows.h>

#include "host/kernel/HostErrors.h"
#include "host/kernel/NamedObjects.h"

namespace {

class EventObject : public cehost::Waitable {
public:
    explicit EventObject(bool manual_reset, bool signalled) : manual_reset(manual_reset), signalled(signalled) {}

    bool is_signalled(DWORD) override { return signalled; }

    // An auto-reset event lets one wait through and is then not signalled, whether or not anyone
    // was waiting when it was set.
    bool acquire(DWORD) override
    {
        if (!manual_reset)
            signalled = false;
        return false;
    }

    // Releases the waits in progress (one of them for an auto-reset event) and leaves the event
    // not signalled.
    void pulse()
    {
        for (cehost::WaitBlock* waiter : waiters) {
            // A wait for all of its objects is passed over, and so is one an earlier pulse has
            // marked, so a second pulse of an auto-reset event goes to the next waiter.
            if (waiter->wait_all || waiter->pulsed_by)
                continue;
            waiter->pulsed_by = this;
            if (!manual_reset)
                break;
        }
        signalled = false;
    }

    const bool manual_reset;
    bool signalled;
};

}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName)
{
    std::shared_ptr<EventObject> event;
    DWORD error = ERROR_SUCCESS;
    {
        // Lookup and registration share one hold of the lock, so two threads creating the same
        // name cannot both find it missing and end up with separate events.
        std::lock_guard guard(cehost::dispatch_lock());
        if (lpName && *lpName) {
            auto existing = cehost::find_named_object(lpName);
            if (existing) {
                event = std::dynamic_pointer_cast<EventObject>(existing);
                if (!event) {
                    SetLastError(ERROR_INVALID_HANDLE);
                    return nullptr;
                }
                error = ERROR_ALREADY_EXISTS;
            }
        }
        if (!event) {
            event = std::make_shared<EventObject>(bManualReset, bInitialState);
            if (lpName && *lpName)
                cehost::add_named_object(lpName, event);
        }
    }
    HANDLE handle = cehost::add_handle(event);
    // Set after add_handle, so that nothing done there hides ERROR_ALREADY_EXISTS from the caller.
    SetLastError(error);
    return handle;
}

BOOL EventModify(HANDLE hEvent, DWORD func)
{
    auto event = cehost::handle_object<EventObject>(hEvent);
    if (!event)
        return FALSE;
    {
        std::lock_guard guard(cehost::dispatch_lock());
        switch (func) {
        case EVENT_SET: event->signalled = true; break;
        case EVENT_RESET: event->signalled = false; break;
        case EVENT_PULSE: event->pulse(); break;
        default: return cehost::fail_with(ERROR_INVALID_PARAMETER);
        }
    }
    cehost::wake_waiters();
    return TRUE;
}
