// Activation, foreground, keyboard focus and stylus capture. Each change sends its messages at
// once, in the platform's order: the old window hears first, then the new one.
#include "host/user/HostMessages.h"
#include "host/user/SessionChannel.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"
#include "host/user/WindowProcedures.h"

#include <algorithm>

using namespace cehost::user;

namespace cehost::user {

namespace {

// Puts the window at index 0 of z_order, the front. The caller holds the manager's lock. A handle
// that is not in the list is ignored.
void raise_locked(WindowManager& manager, HWND hwnd)
{
    auto& z = manager.z_order;
    if (std::find(z.begin(), z.end(), hwnd) == z.end())
        return;
    std::erase(z, hwnd);
    z.insert(z.begin(), hwnd);
    // What the window owns stays in front of it, in its own order.
    std::vector<HWND> owned;
    // The handles are collected before any of them is raised, as the recursion reorders z and
    // would invalidate this loop's iterators.
    for (HWND other : z)
        if (Window* w = manager.find_live(other); w && (w->owner == hwnd || w->companion_of == hwnd))
            owned.push_back(other);
    // Back to front, since each raise lands at index 0. With A before B among the owned, B is
    // raised first and then A, which gives A, B, hwnd.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        raise_locked(manager, *it);
}

// A window owned by `leaving` is turned down along with `leaving` itself. WS_EX_NOACTIVATE only
// keeps a window from being picked here; activate() does not test it.
bool can_be_activated(WindowManager& manager, HWND hwnd, HWND leaving)
{
    Window* window = manager.find_live(hwnd);
    return window && hwnd != leaving && !window->is_child() && (window->style & WS_VISIBLE) &&
           !(window->ex_style & WS_EX_NOACTIVATE) && window->owner != leaving;
}

}

void raise(HWND hwnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    raise_locked(manager, hwnd);
    screen_changed();
}

// The state changes under the lock and the messages go out after it is released, so no window
// procedure runs while this function holds it. A dead handle or a child window changes nothing.
void activate(HWND hwnd)
{
    auto& manager = wm();
    HWND old {};
    {
        std::lock_guard guard(manager.lock);
        Window* window = manager.find_live(hwnd);
        if (!window || window->is_child())
            return;
        raise_locked(manager, hwnd);
        screen_changed();
        manager.foreground = hwnd;
        // A window that is already active is still raised and made the foreground window, but gets
        // no second WM_ACTIVATE.
        if (manager.active == hwnd)
            return;
        old = manager.active;
        manager.active = hwnd;
    }
    SessionChannel::instance().announce_foreground(hwnd);
    // The lock has been free since `old` was read, so the window is checked again before it is
    // told.
    if (old && IsWindow(old))
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    // The old window's handler may have activated yet another window. Then hwnd is no longer
    // active and must not be told that it is.
    if (GetActiveWindow() == hwnd)
        SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
}

// Finds a successor for a window that goes away or hides: its owner if that qualifies, otherwise
// the frontmost window of z_order that does.
void activate_next(HWND leaving)
{
    auto& manager = wm();
    HWND next {};
    {
        std::lock_guard guard(manager.lock);
        Window* window = manager.find(leaving);
        // The owner comes first, as the device returns to the window a popup came from.
        if (window && window->owner && can_be_activated(manager, window->owner, leaving))
            next = window->owner;
        for (HWND candidate : manager.z_order) {
            if (next)
                break;
            if (can_be_activated(manager, candidate, leaving))
                next = candidate;
        }
    }
    // activate() also sends WA_INACTIVE to `leaving` if that is still the active window, so
    // nothing more is sent here.
    if (next) {
        activate(next);
        return;
    }
    HWND old {};
    {
        // No window can take over. The active and foreground windows are cleared only if `leaving`
        // is still the active one; another window that became active meanwhile keeps its place.
        std::lock_guard guard(manager.lock);
        if (manager.active != leaving)
            return;
        old = manager.active;
        manager.active = nullptr;
        manager.foreground = nullptr;
    }
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}

// Acts only when the focus is on the window or inside it. A child hands the focus to its live
// parent; for a top-level window `parent` stays null and the focus is taken away altogether.
void move_focus_from(HWND hwnd)
{
    HWND focus = GetFocus();
    if (!focus || (focus != hwnd && !IsChild(hwnd, focus)))
        return;
    HWND parent = nullptr;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        Window* window = manager.find(hwnd);
        if (window && window->is_child() && manager.find_live(window->parent))
            parent = window->parent;
    }
    SetFocus(parent);
}

}

// Null takes the focus away without giving it to another window. A dead handle returns null and
// changes nothing, and a window that has the focus already gets no messages.
HWND SetFocus(HWND hWnd)
{
    auto& manager = wm();
    HWND old {};
    HWND top {};
    {
        std::lock_guard guard(manager.lock);
        if (hWnd && !manager.find_live(hWnd))
            return nullptr;
        old = manager.focus;
        if (old == hWnd)
            return old;
        top = hWnd ? manager.top_level_of(hWnd) : nullptr;
    }
    // Focus inside an inactive window activates that window first, whose activation may move the
    // focus itself.
    if (top && GetActiveWindow() != top) {
        // The default handling of WM_ACTIVATE calls SetFocus(top) from within this call. That does
        // not recurse further, because activate() has made `top` active before it sends the
        // message.
        activate(top);
        std::lock_guard guard(manager.lock);
        if (manager.focus == hWnd)
            return old;
    }
    {
        // The focus is read again because the activation may have moved it. If it was on A and the
        // activation put it on `top`, then `top` gets the WM_KILLFOCUS below and is returned, as A
        // has had its own.
        std::lock_guard guard(manager.lock);
        old = manager.focus;
        if (old == hWnd)
            return old;
        manager.focus = hWnd;
    }
    if (old && IsWindow(old))
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on; then WM_SETFOCUS for this window would
    // be out of date and is left out.
    if (hWnd && GetFocus() == hWnd)
        SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return manager.focus;
}

HWND SetActiveWindow(HWND hWnd)
{
    HWND old = GetActiveWindow();
    activate(hWnd);
    return old;
}

HWND GetActiveWindow()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return manager.active;
}

// A live window of this process is activated directly. Any other handle is offered to the session
// channel, which decides whether the call succeeds.
BOOL SetForegroundWindow(HWND hWnd)
{
    bool local = false;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        local = manager.find_live(hWnd) != nullptr;
    }
    if (local) {
        activate(hWnd);
        return TRUE;
    }
    if (!SessionChannel::instance().bring_to_foreground(hWnd))
        return FALSE;
    // Another program is in front now.
    cehost::user::activate_other_program();
    return TRUE;
}

// Null while another program is in front, as activate_other_program() clears it.
HWND GetForegroundWindow()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return manager.foreground;
}

HWND SetCapture(HWND hWnd)
{
    auto& manager = wm();
    HWND old {};
    {
        std::lock_guard guard(manager.lock);
        if (!manager.find_live(hWnd))
            return nullptr;
        old = manager.capture;
        manager.capture = hWnd;
    }
    // Sent after the change, so GetCapture() in the handler already gives the new window. A window
    // that captures again what it holds hears nothing.
    if (old && old != hWnd)
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL ReleaseCapture()
{
    auto& manager = wm();
    HWND old {};
    {
        std::lock_guard guard(manager.lock);
        old = manager.capture;
        manager.capture = nullptr;
    }
    // lParam is 0 because no window takes the capture over. Without a capture the call sends
    // nothing and still succeeds.
    if (old)
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return manager.capture;
}

namespace cehost::user {

// The active window hears WA_INACTIVE first, and then the focus window loses the focus.
// SetFocus(nullptr) activates nothing, so the cleared state stands unless a handler changes it.
void activate_other_program()
{
    auto& manager = wm();
    HWND old {};
    {
        std::lock_guard guard(manager.lock);
        old = manager.active;
        manager.active = nullptr;
        manager.foreground = nullptr;
        screen_changed();
    }
    if (old && IsWindow(old))
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    SetFocus(nullptr);
}

}

namespace cehost::user {

void act_on_host_message(HWND hwnd, UINT message)
{
    if (message == WM_HOST_FOREGROUND)
        activate(hwnd);
    else if (message == WM_HOST_DEACTIVATE)
        activate_other_program();
}

}
