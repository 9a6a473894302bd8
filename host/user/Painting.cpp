// Update regions, WM_PAINT and the device contexts of windows. Every window has pixels of its own;
// the screen is composed from them, so a window's drawing never reaches another window.
#include "host/gdi/HostSurface.h"
#include "host/user/Screen.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"

#include <algorithm>

using namespace cehost;
using namespace cehost::user;

namespace cehost::user {

// Gives the window a pixel buffer of its current size, at least 1 by 1. A change of size discards
// the old drawing and starts white; the same size keeps everything. It reads window_dcs without
// locking, so the caller must hold the manager's lock.
void fit_surface(Window& window)
{
    int w = std::max(window.width(), 1);
    int h = std::max(window.height(), 1);
    if (w == window.surface_width && h == window.surface_height)
        return;
    window.pixels.assign(size_t(w) * h, 0x00FFFFFF);
    window.surface_width = w;
    window.surface_height = h;
    auto& manager = wm();
    // The assignment may have moved the pixels, so DCs still on loan for this window are pointed
    // at the new buffer; otherwise they would draw into freed memory. A row is w * 4 bytes.
    for (auto& [dc, owner] : manager.window_dcs)
        if (owner == window.handle)
            retarget_surface_dc(dc, window.pixels.data(), w, h, w * 4);
}

}

namespace {

// The client area is the whole window, with its origin at the top left corner, which is why
// GetWindowDC can hand out the same DC as GetDC.
RECT client_of(const Window& window)
{
    return RECT { 0, 0, window.width(), window.height() };
}

// The DC draws straight into the window's pixels. Its entry in window_dcs lets fit_surface
// retarget it and ReleaseDC recognise it. Takes the lock itself, so it must not be called with the
// lock held.
HDC lend_dc(HWND hwnd, const RECT* visible)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hwnd);
    if (!window)
        return nullptr;
    HDC dc = create_surface_dc(window->pixels.data(), window->surface_width, window->surface_height,
                               window->surface_width * 4);
    if (!dc)
        return nullptr;
    if (visible)
        set_surface_dc_view(dc, POINT { 0, 0 }, *visible);
    manager.window_dcs[dc] = hwnd;
    return dc;
}

}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // The update area is a single bounding rectangle: {0,0,10,10} joined with {50,50,60,60}
    // becomes {0,0,60,60}. An area that misses the client changes nothing and wakes no one.
    auto invalidate = [&](Window& window) {
        RECT client = client_of(window);
        RECT area = client;
        if (lpRect && !IntersectRect(&area, lpRect, &client))
            return;
        if (IsRectEmpty(&area))
            return;
        if (window.has_update)
            UnionRect(&window.update, &window.update, &area);
        else
            window.update = area;
        window.has_update = true;
        // Once asked for, erasing stays pending even if later calls pass FALSE, until the area is
        // painted or validated.
        window.erase_pending = window.erase_pending || bErase;
        if (MessageQueue* queue = manager.queue_of(window.thread))
            queue->wake();
    };
    // No window means every window of every thread, with lpRect read in each one's own client
    // coordinates.
    if (!hWnd) {
        for (auto& [handle, window] : manager.windows)
            if (!window->destroying)
                invalidate(*window);
        return TRUE;
    }
    Window* window = manager.find_live(hWnd);
    if (!window)
        return FALSE;
    invalidate(*window);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hWnd);
    if (!window)
        return FALSE;
    // The update area is one rectangle: validating part of it keeps the rest only when what is
    // left is still a rectangle.
    if (!lpRect || !window->has_update) {
        window->has_update = false;
        window->erase_pending = false;
        return TRUE;
    }
    RECT& u = window->update;
    const RECT& v = *lpRect;
    // With {0,0,100,100} pending, validating {0,0,100,40} leaves {0,40,100,100}, while {0,0,50,40}
    // would leave an L shape and so changes nothing. Covering the whole area makes it empty, which
    // clears the update below.
    if (v.left <= u.left && v.right >= u.right) {
        if (v.top <= u.top && v.bottom > u.top)
            u.top = std::min(v.bottom, u.bottom);
        else if (v.bottom >= u.bottom && v.top < u.bottom)
            u.bottom = std::max(v.top, u.top);
    } else if (v.top <= u.top && v.bottom >= u.bottom) {
        if (v.left <= u.left && v.right > u.left)
            u.left = std::min(v.right, u.right);
        else if (v.right >= u.right && v.left < u.right)
            u.right = std::max(v.left, u.left);
    }
    if (IsRectEmpty(&u)) {
        window->has_update = false;
        window->erase_pending = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hWnd);
    if (!window)
        return FALSE;
    if (lpRect)
        *lpRect = window->has_update ? window->update : RECT {};
    return window->has_update;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    if (!lpPaint)
        return nullptr;
    RECT area {};
    bool erase = false;
    {
        // The lock ends with this block because lend_dc takes it again, and the window procedure
        // called for WM_ERASEBKGND may do so too.
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        Window* window = manager.find_live(hWnd);
        if (!window)
            return nullptr;
        area = window->has_update ? window->update : RECT {};
        erase = window->erase_pending;
        // Validated now: whatever is invalidated while painting comes as a new WM_PAINT.
        window->has_update = false;
        window->erase_pending = false;
    }
    *lpPaint = PAINTSTRUCT {};
    HDC dc = lend_dc(hWnd, &area);
    lpPaint->hdc = dc;
    lpPaint->rcPaint = area;
    lpPaint->fErase = FALSE;
    // fErase tells the painter whether the background is still to be erased: TRUE only when the
    // window procedure returned 0 for WM_ERASEBKGND.
    if (dc && erase)
        lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint)
        return FALSE;
    ReleaseDC(hWnd, lpPaint->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    if (!hWnd)
        return Screen::instance().lend_dc();
    return lend_dc(hWnd, nullptr);
}

HDC GetWindowDC(HWND hWnd)
{
    return GetDC(hWnd);
}

int ReleaseDC(HWND hWnd, HDC hDC)
{
    if (!hDC)
        return 0;
    // Without a window the DC is first offered to the screen; one the screen does not know is
    // still looked up among the window DCs.
    if (!hWnd && Screen::instance().return_dc(hDC))
        return 1;
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    auto found = manager.window_dcs.find(hDC);
    if (found == manager.window_dcs.end())
        return 0;
    // Forgotten and deleted under one lock, so that fit_surface cannot retarget a DC that is gone.
    manager.window_dcs.erase(found);
    delete_surface_dc(hDC);
    // Drawing through the DC changes the window's pixels without notice, so its return is the
    // moment to report a change to the screen.
    screen_changed();
    return 1;
}
