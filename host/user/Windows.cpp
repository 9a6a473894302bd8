// Windows: classes, creation and destruction, visibility, geometry, the window longs, text and
// enumeration.
#include "host/gdi/HostSurface.h"
#include "host/user/Screen.h"
#include "host/user/SessionChannel.h"
#include "host/user/SystemClasses.h"
#include "host/user/Text.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"
#include "host/user/WindowProcedures.h"

#include "host/user/CurrentThread.h"

#include <algorithm>
#include <unistd.h>

using namespace cehost;
using namespace cehost::user;

namespace cehost::user {

// Runs the procedure on the calling thread, whichever thread owns the window. It looks the window
// up with find, not find_live, because DestroyWindow sends WM_DESTROY and WM_NCDESTROY through
// here after marking the window as going.
LRESULT call_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    WNDPROC proc = nullptr;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        if (Window* window = manager.find(hwnd))
            proc = window->proc;
    }
    return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

}

namespace {

constexpr DWORD error_invalid_index = 1413;

// Accepts a name or an atom; called with the lock held. An atom is the class's position in the
// list plus one, so atom 3 is classes[2]. The slot of an unregistered class is empty and gives
// null, as if it had never existed.
std::shared_ptr<WindowClass> find_class(WindowManager& manager, LPCWSTR name)
{
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name)) {
        size_t atom = reinterpret_cast<ULONG_PTR>(name);
        return atom >= 1 && atom <= manager.classes.size() ? manager.classes[atom - 1] : nullptr;
    }
    for (auto& c : manager.classes)
        if (c && equal_ignoring_case(c->name, name))
            return c;
    return nullptr;
}

// Screen position of a window's client origin.
POINT screen_origin(WindowManager& manager, const Window& window)
{
    // Child rectangles are relative to their parent, so the offsets add up on the way to the top
    // level: a child at (5, 10) in a child at (20, 30) of a window at (0, 26) starts at (25, 66).
    POINT origin { window.rect.left, window.rect.top };
    for (Window* up = window.is_child() ? manager.find(window.parent) : nullptr; up;
         up = up->is_child() ? manager.find(up->parent) : nullptr) {
        origin.x += up->rect.left;
        origin.y += up->rect.top;
    }
    return origin;
}

// Marks a window and everything inside it for a full repaint, replacing any smaller update area.
// Hidden children are marked too and keep the area until shown.
void invalidate_tree(WindowManager& manager, Window& window)
{
    window.has_update = true;
    window.erase_pending = true;
    window.update = RECT { 0, 0, window.width(), window.height() };
    for (HWND child : window.children)
        if (Window* c = manager.find(child))
            invalidate_tree(manager, *c);
    // A thread blocked waiting for messages must look again, since paint messages come from these
    // flags and not from a queue entry. Children can belong to another thread, so each window
    // wakes its own.
    if (MessageQueue* queue = manager.queue_of(window.thread))
        queue->wake();
}

// Lists parents before their children. DestroyWindow depends on this order: forwards for
// WM_DESTROY, backwards for WM_NCDESTROY.
void collect_tree(WindowManager& manager, HWND hwnd, std::vector<HWND>& out)
{
    out.push_back(hwnd);
    if (Window* window = manager.find(hwnd))
        for (HWND child : window->children)
            collect_tree(manager, child, out);
}

// Returns the deepest visible window under the point, which is given in the coordinates of the
// window's parent, or of the screen for a top-level window. Disabled windows are hit as well.
HWND hit_in(WindowManager& manager, HWND hwnd, POINT pt)
{
    Window* window = manager.find_live(hwnd);
    // For a top-level window the style bit is not enough: a shell bar also depends on the window
    // it belongs to. Children need only their own bit, since the recursion has already checked
    // their ancestors.
    if (!window || !(window->style & WS_VISIBLE) || (!window->is_child() && !manager.visible(hwnd)))
        return nullptr;
    RECT r = window->rect;
    if (pt.x < r.left || pt.y < r.top || pt.x >= r.right || pt.y >= r.bottom)
        return nullptr;
    // The point moves into the window's own coordinates for its children: (30, 50) in a window at
    // (10, 20) becomes (20, 30). Children are kept topmost first, so the first hit is the one
    // seen.
    POINT inner { pt.x - r.left, pt.y - r.top };
    for (HWND child : window->children)
        if (HWND hit = hit_in(manager, child, inner))
            return hit;
    return hwnd;
}

// Shared by MoveWindow and SetWindowPos. State changes are made under the lock; raising, showing,
// WM_SIZE and activation follow without it, since they run program code. A window being destroyed
// is left alone.
void reposition(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    auto& manager = wm();
    bool resized = false;
    int width = 0, height = 0;
    {
        std::lock_guard guard(manager.lock);
        Window* window = manager.find_live(hwnd);
        if (!window)
            return;
        RECT r = window->rect;
        if (!(flags & SWP_NOMOVE)) {
            // Moves all four edges, so the size holds when SWP_NOSIZE is given.
            OffsetRect(&r, x - r.left, y - r.top);
        }
        if (!(flags & SWP_NOSIZE)) {
            r.right = r.left + std::max(cx, 0);
            r.bottom = r.top + std::max(cy, 0);
        }
        // Both comparisons need the old rectangle, so they come before it is replaced.
        resized = r.right - r.left != window->width() || r.bottom - r.top != window->height();
        bool moved = r.left != window->rect.left || r.top != window->rect.top;
        window->rect = r;
        // Copied for the WM_SIZE below, which is sent when the Window pointer may no longer be
        // valid.
        width = window->width();
        height = window->height();
        if (resized) {
            fit_surface(*window);
            invalidate_tree(manager, *window);
        }
        if (!(flags & SWP_NOZORDER) && !window->is_child() && after != HWND_TOPMOST && after != HWND_TOP) {
            auto& z = manager.z_order;
            z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
            // The window goes directly below the given one; if that handle is not in the list, it
            // goes to the bottom. The search comes after the removal, which shifts positions.
            auto pos = after == HWND_BOTTOM ? z.end() : std::find(z.begin(), z.end(), after);
            z.insert(pos == z.end() ? z.end() : pos + 1, hwnd);
        }
        if (resized || moved)
            screen_changed();
    }
    if (!(flags & SWP_NOZORDER) && (after == HWND_TOP || after == HWND_TOPMOST))
        raise(hwnd);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    if (resized)
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    // GetParent also returns the owner of a popup, so neither children nor owned popups are
    // activated by a move.
    if (!(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && !GetParent(hwnd) && IsWindowVisible(hwnd))
        activate(hwnd);
}

}

ATOM RegisterClassW(const WNDCLASSW* lpWndClass)
{
    if (!lpWndClass || !lpWndClass->lpszClassName || !lpWndClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // Names are unique across the process whatever instance registers them, and case does not
    // distinguish them.
    if (find_class(manager, lpWndClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = lpWndClass->lpszClassName;
    c->style = lpWndClass->style;
    c->proc = lpWndClass->lpfnWndProc;
    c->instance = lpWndClass->hInstance;
    c->icon = lpWndClass->hIcon;
    c->cursor = lpWndClass->hCursor;
    c->background = lpWndClass->hbrBackground;
    manager.classes.push_back(c);
    // The new class sits in the last slot, so the list's size is its one-based atom, as find_class
    // reads it. This holds because slots are never removed.
    return ATOM(manager.classes.size());
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    auto c = find_class(manager, lpClassName);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    // A class stays registered while any window uses it, including a window that is being
    // destroyed.
    for (auto& [handle, window] : manager.windows)
        if (window->window_class == c)
            return FALSE;
    // Atoms stay stable: the slot is emptied, not removed.
    std::replace(manager.classes.begin(), manager.classes.end(), c, std::shared_ptr<WindowClass>());
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass)
{
    // Lets a query for one of the host's own classes succeed before any window has been created.
    register_system_classes();
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // The class name handed back is the caller's own pointer, so it lives only as long as the
    // caller keeps it.
    auto c = find_class(manager, lpClassName);
    if (!c || !lpWndClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    *lpWndClass = WNDCLASSW { c->style, c->proc, 0, 0, c->instance, c->icon, c->cursor, c->background, nullptr,
                              lpClassName };
    return TRUE;
}

// Builds the window hidden and links it in under the lock, then sends WM_NCCREATE, WM_CREATE and
// WM_SIZE without it, and shows it last. The handle is already valid inside those messages, so a
// procedure can create children or set its longs there.
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    register_system_classes();
    auto& manager = wm();
    HWND hwnd {};
    {
        std::lock_guard guard(manager.lock);
        auto c = find_class(manager, lpClassName);
        if (!c) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        bool child = (dwStyle & WS_CHILD) != 0;
        // A window being destroyed cannot be a parent, so no child can slip into a tree that
        // DestroyWindow has already collected.
        Window* parent = hWndParent ? manager.find_live(hWndParent) : nullptr;
        if (child && !parent) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // The thread needs a queue before its window can be woken for paint or timers.
        manager.own_queue();
        auto window = std::make_unique<Window>();
        hwnd = manager.next_handle();
        window->handle = hwnd;
        window->thread = current_thread_id();
        window->window_class = c;
        window->proc = c->proc;
        // Kept hidden until the end: ShowWindow sends WM_SHOWWINDOW and marks the window for
        // painting only when the bit actually changes.
        window->style = dwStyle & ~WS_VISIBLE;
        window->ex_style = dwExStyle;
        window->instance = hInstance;
        if (child) {
            window->parent = hWndParent;
            window->id = reinterpret_cast<LONG_PTR>(hMenu);
        } else if (parent) {
            // The owner is raised to a top-level window, so passing a child control as the parent
            // makes its enclosing form the owner.
            window->owner = manager.top_level_of(hWndParent);
        }
        // A window without a size of its own covers the screen, like the device's full-screen forms.
        SIZE screen = cehost::user::screen_size();
        // X alone decides for both coordinates and nWidth for both sizes; Y and nHeight are then
        // ignored. On a 240x320 screen a top-level window with both defaults gets (0, 0, 240,
        // 320), while a child gets no size. Negative sizes become 0.
        int x = X == CW_USEDEFAULT ? 0 : X;
        int y = X == CW_USEDEFAULT ? 0 : Y;
        int w = nWidth == CW_USEDEFAULT ? (child ? 0 : screen.cx) : std::max(nWidth, 0);
        int h = nWidth == CW_USEDEFAULT ? (child ? 0 : screen.cy) : std::max(nHeight, 0);
        window->rect = RECT { x, y, x + w, y + h };
        fit_surface(*window);
        // New windows go on top, since both lists are kept topmost first.
        if (child)
            parent->children.insert(parent->children.begin(), hwnd);
        else
            manager.z_order.insert(manager.z_order.begin(), hwnd);
        manager.windows[hwnd] = std::move(window);
    }
    if (!(dwStyle & WS_CHILD))
        SessionChannel::instance().start();
    // The program sees the values it passed, including CW_USEDEFAULT and WS_VISIBLE, not the ones
    // worked out above. The title travels only in this structure; the window's stored text is not
    // set here.
    CREATESTRUCTW create { lpParam,     hInstance,  hMenu,   hWndParent, nHeight,     nWidth,
                           Y,           X,          LONG(dwStyle), lpWindowName, lpClassName, dwExStyle };
    // Refusal is 0 from WM_NCCREATE but -1 from WM_CREATE, and a refused WM_NCCREATE means
    // WM_CREATE is not sent. Either way the window goes through the normal destruction.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    RECT r {};
    GetClientRect(hwnd, &r);
    // The width is in the low word and the height in the high word: 240x320 gives 0x014000F0. The
    // size is read again because WM_CREATE may have changed it.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    if (dwStyle & WS_VISIBLE)
        ShowWindow(hwnd, (dwExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // A handler may have destroyed the window during WM_SIZE or while it was shown.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes down a window with its children, owned windows and shell bars. The order matters: owned
// windows first, then hiding and handing on capture, activation and focus while the window still
// counts as live, then the destroy messages, and only at the end the removal of the records.
BOOL DestroyWindow(HWND hWnd)
{
    auto& manager = wm();
    std::vector<HWND> owned;
    std::vector<HWND> tree;
    {
        std::lock_guard guard(manager.lock);
        Window* window = manager.find_live(hWnd);
        // Only the thread that made a window may destroy it. A second call from inside the
        // window's own WM_DESTROY fails here too, because find_live no longer returns it.
        if (!window || window->thread != current_thread_id()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Handles are collected first because each destruction changes the z-order and runs
        // program code, which must not happen under the lock.
        for (HWND other : manager.z_order)
            if (Window* w = manager.find_live(other); w && (w->owner == hWnd || w->companion_of == hWnd))
                owned.push_back(other);
    }
    for (HWND other : owned)
        DestroyWindow(other);
    {
        std::lock_guard guard(manager.lock);
        // Looked up again: handlers of the owned windows may already have destroyed this one.
        Window* window = manager.find_live(hWnd);
        if (!window)
            return FALSE;
        if (window->style & WS_VISIBLE) {
            window->style &= ~WS_VISIBLE;
            screen_changed();
        }
    }
    if (HWND capture = GetCapture(); capture && (capture == hWnd || IsChild(hWnd, capture)))
        ReleaseCapture();
    if (GetActiveWindow() == hWnd)
        activate_next(hWnd);
    move_focus_from(hWnd);
    {
        std::lock_guard guard(manager.lock);
        // Collected and marked under one lock. From then on CreateWindowExW and SetParent refuse
        // these windows as parents, so the list stays complete while the handlers run.
        collect_tree(manager, hWnd, tree);
        for (HWND h : tree)
            if (Window* w = manager.find(h))
                w->destroying = true;
    }
    // Parents get WM_DESTROY before their children, so a form can still reach its controls.
    // WM_NCDESTROY then runs the other way, leaving the parent last.
    for (HWND h : tree)
        call_window_procedure(h, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        call_window_procedure(*it, WM_NCDESTROY, 0, 0);
    std::lock_guard guard(manager.lock);
    // Only the root has to be unlinked; its descendants disappear together with the lists that
    // name them.
    if (Window* window = manager.find(hWnd); window && window->is_child())
        if (Window* parent = manager.find(window->parent))
            std::erase(parent->children, hWnd);
    std::erase(manager.z_order, hWnd);
    // Device contexts on these windows are deleted before the windows, whose pixels go with their
    // records.
    for (auto it = manager.window_dcs.begin(); it != manager.window_dcs.end();) {
        if (std::find(tree.begin(), tree.end(), it->second) == tree.end()) {
            ++it;
            continue;
        }
        delete_surface_dc(it->first);
        it = manager.window_dcs.erase(it);
    }
    // A sender still waiting for one of these windows is answered 0 now, not when the queue next runs.
    if (MessageQueue* queue = manager.queue_of(current_thread_id()))
        std::erase_if(queue->incoming, [&](const std::shared_ptr<SentMessage>& sent) {
            if (std::find(tree.begin(), tree.end(), sent->hwnd) == tree.end())
                return false;
            sent->done = sent->dropped = true;
            sent->replied.notify_all();
            return true;
        });
    // Activation and focus were handed on earlier, but a handler may have set them back, so no
    // slot may keep a handle that is about to vanish.
    for (HWND h : tree) {
        for (HWND* slot : { &manager.active, &manager.focus, &manager.capture, &manager.foreground })
            if (*slot == h)
                *slot = nullptr;
        manager.windows.erase(h);
    }
    screen_changed();
    return TRUE;
}

// Still true inside the window's own WM_DESTROY and WM_NCDESTROY. Handles unknown to this process
// are looked up through the session channel, after the lock is released.
BOOL IsWindow(HWND hWnd)
{
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        if (manager.find(hWnd))
            return TRUE;
    }
    return SessionChannel::instance().window_exists(hWnd);
}

BOOL IsWindowVisible(HWND hWnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // Unlike IsWindow, this is false as soon as destruction has begun.
    return manager.find_live(hWnd) && manager.visible(hWnd);
}

BOOL IsWindowEnabled(HWND hWnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return manager.find_live(hWnd) && manager.enabled(hWnd);
}

// Returns whether the window was disabled before, not whether the call succeeded; a stale handle
// also gives FALSE.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    auto& manager = wm();
    bool was_disabled = false;
    {
        std::lock_guard guard(manager.lock);
        Window* window = manager.find_live(hWnd);
        if (!window)
            return FALSE;
        was_disabled = (window->style & WS_DISABLED) != 0;
        // Nothing changes, so no WM_ENABLE is sent: enabling an enabled window compares false with
        // false and returns FALSE.
        if (was_disabled == !bEnable)
            return was_disabled;
        if (bEnable)
            window->style &= ~WS_DISABLED;
        else
            window->style |= WS_DISABLED;
    }
    if (!bEnable) {
        // A disabled window keeps neither the capture nor the keyboard focus.
        if (HWND capture = GetCapture(); capture && (capture == hWnd || IsChild(hWnd, capture)))
            ReleaseCapture();
        HWND focus = GetFocus();
        if (focus && (focus == hWnd || IsChild(hWnd, focus)))
            SetFocus(nullptr);
    }
    SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return was_disabled;
}

// Changes the visible bit under the lock, then sends messages and moves activation without it.
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    auto& manager = wm();
    bool was_visible = false;
    bool top_level = false;
    bool may_activate = false;
    {
        std::lock_guard guard(manager.lock);
        Window* window = manager.find_live(hWnd);
        if (!window)
            return FALSE;
        was_visible = (window->style & WS_VISIBLE) != 0;
        top_level = !window->is_child();
        if (nCmdShow == SW_HIDE) {
            if (!was_visible)
                return FALSE;
            window->style &= ~WS_VISIBLE;
        } else {
            window->style |= WS_VISIBLE;
            // Only a window coming out of hiding needs a full repaint; showing a visible one again
            // can still activate it.
            if (!was_visible)
                invalidate_tree(manager, *window);
            // Children are never activated, and neither are windows shown with a no-activate
            // command or style.
            may_activate = top_level && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                           !(window->ex_style & WS_EX_NOACTIVATE);
        }
        screen_changed();
    }
    // Sent only on a real change, and before the activation, so the program hears that it is shown
    // before it hears that it is active.
    if (was_visible != (nCmdShow != SW_HIDE))
        SendMessageW(hWnd, WM_SHOWWINDOW, nCmdShow != SW_HIDE, 0);
    if (nCmdShow == SW_HIDE) {
        if (GetActiveWindow() == hWnd)
            activate_next(hWnd);
        move_focus_from(hWnd);
    } else if (may_activate) {
        activate(hWnd);
    }
    return was_visible;
}

// Sends WM_PAINT straight to the window instead of waiting for retrieval to reach it, which
// happens only when no posted message or input is left. With nothing to paint it still succeeds.
BOOL UpdateWindow(HWND hWnd)
{
    bool pending = false;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        Window* window = manager.find_live(hWnd);
        if (!window)
            return FALSE;
        pending = window->has_update;
    }
    if (pending)
        SendMessageW(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL)
{
    if (!IsWindow(hWnd))
        return FALSE;
    // The null insert-after handle equals HWND_TOP, so SWP_NOZORDER is needed to keep a plain move
    // from raising the window.
    reposition(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    if (!IsWindow(hWnd))
        return FALSE;
    reposition(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags);
    return TRUE;
}

BOOL BringWindowToTop(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return FALSE;
    raise(hWnd);
    return TRUE;
}

// Uses find, so the rectangle can still be read while the window is being destroyed; the two point
// conversions below need a live window.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hWnd);
    if (!window || !lpRect)
        return FALSE;
    POINT origin = screen_origin(manager, *window);
    *lpRect = RECT { origin.x, origin.y, origin.x + window->width(), origin.y + window->height() };
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hWnd);
    if (!window || !lpRect)
        return FALSE;
    // No window of the device's kinds has a frame here: the client area is the whole window.
    *lpRect = RECT { 0, 0, window->width(), window->height() };
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hWnd);
    if (!window || !lpPoint)
        return FALSE;
    // The client area starts at the window's corner, so one offset is enough: in a window at (10,
    // 20), client point (3, 4) is screen point (13, 24).
    POINT origin = screen_origin(manager, *window);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hWnd);
    if (!window || !lpPoint)
        return FALSE;
    POINT origin = screen_origin(manager, *window);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

HWND GetParent(HWND hWnd)
{
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        if (Window* window = manager.find(hWnd)) {
            if (window->is_child())
                return window->parent;
            // An owner is reported only for popups. An owned window without WS_POPUP gives null
            // here, while GW_OWNER and GWL_HWNDPARENT still return its owner.
            return (window->style & WS_POPUP) ? window->owner : nullptr;
        }
    }
    return SessionChannel::instance().window_info(hWnd).owner;
}

// Works only on windows created as children. The rectangle is kept and now counts from the new
// parent, so a child at (5, 5) put into a window at (100, 50) appears at (105, 55).
HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hWndChild);
    Window* parent = manager.find_live(hWndNewParent);
    // Putting a window inside itself or its own descendant would close a loop that every climb
    // through the parents would follow forever.
    if (!window || !window->is_child() || !parent || manager.is_descendant(hWndChild, hWndNewParent) ||
        hWndChild == hWndNewParent)
        return nullptr;
    HWND old = window->parent;
    if (Window* previous = manager.find(old))
        std::erase(previous->children, hWndChild);
    parent->children.insert(parent->children.begin(), hWndChild);
    window->parent = hWndNewParent;
    screen_changed();
    return old;
}

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return manager.is_descendant(hWndParent, hWnd);
}

// Siblings are the parent's children or, for a top-level window, the whole z-order. Both run
// topmost first, so the next window is the one below and the previous one lies above.
HWND GetWindow(HWND hWnd, UINT uCmd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hWnd);
    if (!window)
        return nullptr;
    if (uCmd == GW_OWNER)
        return window->owner;
    if (uCmd == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    const auto& siblings = window->is_child() ? manager.find(window->parent)->children : manager.z_order;
    auto at = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return at > siblings.begin() ? *(at - 1) : nullptr;
    default:
        return nullptr;
    }
}

namespace cehost::user {

// Takes no lock itself, so the caller must hold it, as WindowFromPoint does.
HWND window_at(POINT screen)
{
    auto& manager = wm();
    for (HWND top : manager.z_order)
        if (HWND hit = hit_in(manager, top, screen))
            return hit;
    return nullptr;
}

}

HWND WindowFromPoint(POINT Point)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return window_at(Point);
}

// Looks at direct children only and takes the point in the parent's client coordinates. Hidden and
// disabled children count, unlike in WindowFromPoint. A point on no child gives the parent itself,
// one outside the parent gives null.
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* parent = manager.find_live(hWndParent);
    if (!parent || Point.x < 0 || Point.y < 0 || Point.x >= parent->width() || Point.y >= parent->height())
        return nullptr;
    for (HWND child : parent->children) {
        Window* c = manager.find_live(child);
        POINT p = Point;
        if (c && p.x >= c->rect.left && p.y >= c->rect.top && p.x < c->rect.right && p.y < c->rect.bottom)
            return child;
    }
    return hWndParent;
}

// Works on a copy of the z-order, because the callback runs without the lock and may create or
// destroy windows. This process's windows come first, topmost first, then those of other
// processes.
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!lpEnumFunc)
        return FALSE;
    std::vector<HWND> order;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        order = manager.z_order;
    }
    for (HWND hwnd : SessionChannel::instance().other_windows())
        order.push_back(hwnd);
    // A window destroyed by an earlier callback is skipped. FALSE means that the callback stopped
    // the walk.
    for (HWND hwnd : order)
        if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam))
            return FALSE;
    return TRUE;
}

namespace {

struct FindRequest {
    LPCWSTR class_name;
    LPCWSTR title;
    HWND found;
};

// Returns TRUE to go on and FALSE once a window matches, as EnumWindows expects. A null class or
// title matches anything; the class ignores case, the title must match exactly.
BOOL CALLBACK match_window(HWND hwnd, LPARAM param)
{
    auto& request = *reinterpret_cast<FindRequest*>(param);
    WCHAR buffer[260];
    if (request.class_name) {
        int n = GetClassNameW(hwnd, buffer, 260);
        if (!equal_ignoring_case(std::wstring(buffer, n), request.class_name))
            return TRUE;
    }
    if (request.title) {
        int n = GetWindowTextW(hwnd, buffer, 260);
        if (std::wstring(buffer, n) != request.title)
            return TRUE;
    }
    request.found = hwnd;
    return FALSE;
}

}

// With several matches the topmost window of this process wins, and other processes are reached
// only when none here fits.
HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName)
{
    FindRequest request { lpClassName, lpWindowName, nullptr };
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&request));
    return request.found;
}

namespace {

// The size includes the terminator: "Hello" into 4 characters gives "Hel" and returns 3. Without a
// usable buffer nothing is written and the result is 0.
int copy_out(const std::wstring& text, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    int n = std::min<int>(int(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount)
{
    std::wstring name;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        if (Window* window = manager.find(hWnd))
            name = window->window_class->name;
        else
            name.clear();
    }
    // An empty name means that the window was not found in this process, so the session channel is
    // asked.
    if (name.empty()) {
        auto info = SessionChannel::instance().window_info(hWnd);
        if (!info.exists)
            return 0;
        name = info.class_name;
    }
    return copy_out(name, lpClassName, nMaxCount);
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount)
{
    bool local = false, own_thread = false;
    std::wstring text;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        if (Window* window = manager.find_live(hWnd)) {
            local = true;
            own_thread = window->thread == current_thread_id();
            text = window->text;
        }
    }
    // The window's own thread asks the procedure, which may supply its own text. For a window of
    // another thread the stored text is copied instead, so the caller does not wait for that
    // thread to handle messages.
    if (local && own_thread)
        return int(SendMessageW(hWnd, WM_GETTEXT, WPARAM(std::max(nMaxCount, 0)), reinterpret_cast<LPARAM>(lpString)));
    if (!local) {
        auto info = SessionChannel::instance().window_info(hWnd);
        if (!info.exists)
            return 0;
        text = info.title;
    }
    return copy_out(text, lpString, nMaxCount);
}

int GetWindowTextLengthW(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return 0;
    bool local = false;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        local = manager.find_live(hWnd) != nullptr;
    }
    // Unlike GetWindowTextW, this sends the message whichever thread of the process owns the
    // window.
    if (local)
        return int(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
    return int(SessionChannel::instance().window_info(hWnd).title.size());
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString)
{
    if (!IsWindow(hWnd))
        return FALSE;
    // The stored text is not touched here; it is up to the window's procedure to handle
    // WM_SETTEXT.
    return BOOL(SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)));
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // Windows being destroyed are included, so a procedure can still fetch its user data in
    // WM_NCDESTROY to release it.
    Window* window = manager.find(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (nIndex) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->is_child() ? window->parent : window->owner);
    case GWL_ID:
        return window->id;
    case GWL_STYLE:
        // Going through LONG extends the sign, so a style with WS_POPUP (0x80000000) comes back
        // negative. Test bits instead of comparing the value.
        return LONG_PTR(LONG(window->style));
    case GWL_EXSTYLE:
        return LONG_PTR(LONG(window->ex_style));
    case GWL_USERDATA:
        return window->user_data;
    default:
        SetLastError(error_invalid_index);
        return 0;
    }
}

// Returns the previous value, or 0 with the last error set on failure. Since 0 can also be a
// genuine old value, only the last error tells the two apart. GWL_HWNDPARENT can be read but not
// set, so it ends in the default case.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(window->proc);
        // Keeps the procedure from ever becoming null, so the window can always be called. A
        // replacement takes effect with the next message, and the old one is returned for use with
        // CallWindowProcW.
        if (!dwNewLong) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        window->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GWL_ID:
        std::swap(old, window->id);
        window->id = dwNewLong;
        return old;
    // The child and visible bits come from the window, the rest from the caller: a visible child
    // at 0x50000000 given 0x00800000 ends up as 0x50800000.
    case GWL_STYLE:
        old = LONG(window->style);
        // Whether a window is a child is fixed at creation; visibility goes through ShowWindow.
        window->style = (DWORD(dwNewLong) & ~(WS_CHILD | WS_VISIBLE)) | (window->style & (WS_CHILD | WS_VISIBLE));
        return old;
    case GWL_EXSTYLE:
        old = LONG(window->ex_style);
        window->ex_style = DWORD(dwNewLong);
        return old;
    case GWL_USERDATA:
        old = window->user_data;
        window->user_data = dwNewLong;
        return old;
    case GWL_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(window->instance);
        window->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
    default:
        SetLastError(error_invalid_index);
        return 0;
    }
}

// A 32-bit long cannot carry a pointer on this host, so the pointer-valued indexes are refused
// here rather than cut short; the Ptr forms carry them.
LONG GetWindowLongW(HWND hWnd, int nIndex)
{
    if (nIndex == GWL_WNDPROC || nIndex == GWL_HINSTANCE || nIndex == GWL_HWNDPARENT) {
        SetLastError(error_invalid_index);
        return 0;
    }
    // The value is cut to its low 32 bits: user data of 0x100000005 set through the Ptr form reads
    // as 5 here.
    return LONG(GetWindowLongPtrW(hWnd, nIndex));
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong)
{
    if (nIndex == GWL_WNDPROC || nIndex == GWL_HINSTANCE || nIndex == GWL_HWNDPARENT) {
        SetLastError(error_invalid_index);
        return 0;
    }
    // The new value is sign-extended to pointer width, so storing -1 fills all bits of the user
    // data.
    return LONG(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
}

// Answers only for windows of this process; for any other handle it returns 0 and leaves the
// process id unwritten.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hWnd);
    if (!window)
        return 0;
    if (lpdwProcessId)
        *lpdwProcessId = DWORD(getpid());
    return window->thread;
}

// A plain call on the current thread, without the lock or a check of the handle. This is how a
// replaced procedure passes messages on to the one before it.
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}
