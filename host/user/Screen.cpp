/*
 * Builds the device screen in one pixel buffer: compose clears it, copies the visible windows and
 * their children into it from back to front, then paints the top bar over them. DCs lent by
 * lend_dc draw straight into the same buffer, so fit re-aims them when a new size reallocates it.
 * compose, lend_dc and return_dc take the window manager's lock themselves; the private helpers
 * are called with it held.
 */
#include "host/user/Screen.h"

#include "host/gdi/DisplayPower.h"
#include "host/gdi/HostSurface.h"
#include "host/user/DeviceProfile.h"
#include "host/user/MenuBar.h"
#include "host/user/ShellState.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"

#include <algorithm>

namespace cehost::user {

namespace {

constexpr uint32_t desktop_colour = 0x003A3A3A;
constexpr uint32_t bar_colour = 0x00102A6A;

}

SIZE screen_size()
{
    // Qualified, since the plain name would call this very function without end.
    return cehost::screen_size();
}

void screen_changed()
{
    Screen::instance().mark_changed();
}

Screen& Screen::instance()
{
    static auto* screen = new Screen;
    return *screen;
}

void Screen::fit()
{
    SIZE s = screen_size();
    if (s.cx == composed_width && s.cy == composed_height)
        return;
    composed_width = s.cx;
    composed_height = s.cy;
    pixels.assign(size_t(s.cx) * s.cy, desktop_colour);
    // The assignment may have moved the pixels, and a lent DC would go on drawing into the freed
    // ones. A row takes 4 bytes a pixel: 960 at width 240.
    for (HDC dc : screen_dcs)
        retarget_surface_dc(dc, pixels.data(), s.cx, s.cy, s.cx * 4);
}

// The clip is in screen coordinates and shrinks on the way down, so a child never draws outside
// its parent. A hidden window hides its children too, as the recursion ends there.
void Screen::draw_window(HWND hwnd, POINT origin, RECT clip)
{
    Window* window = wm().find_live(hwnd);
    if (!window || !(window->style & WS_VISIBLE))
        return;
    // A child's rect counts from its parent's corner: a child at (5, 8) in a parent at (10, 30)
    // lands at (15, 38).
    POINT at { origin.x + window->rect.left, origin.y + window->rect.top };
    RECT area { at.x, at.y, at.x + window->width(), at.y + window->height() };
    RECT visible;
    if (!IntersectRect(&visible, &area, &clip))
        return;
    for (int y = visible.top; y < visible.bottom; ++y) {
        // Skips what the clip cut off: a window at x -10, clipped at 0, starts 10 pixels into each
        // row.
        const uint32_t* from = window->pixels.data() + size_t(y - at.y) * window->surface_width + (visible.left - at.x);
        uint32_t* to = pixels.data() + size_t(y) * composed_width + visible.left;
        for (int x = visible.left; x < visible.right; ++x)
            *to++ = *from++ & 0x00FFFFFF;
    }
    // Children are drawn over their parent, the bottom one first.
    for (auto it = window->children.rbegin(); it != window->children.rend(); ++it)
        draw_window(*it, at, visible);
}

RECT Screen::top_bar() const
{
    SIZE s = screen_size();
    return RECT { 0, 0, s.cx, DeviceProfile::instance().bar_height() };
}

bool Screen::top_bar_shown() const
{
    auto& manager = wm();
    return !ShellState::instance().taskbar_hidden_for(manager.foreground) && DeviceProfile::instance().bar_height() > 0;
}

// An empty rect means there is no button. Its width is one and a half bar heights: a 26 pixel bar
// on a 240 pixel wide screen puts it from 201 to 240.
RECT Screen::done_button() const
{
    RECT bar = top_bar();
    int b = bar.bottom;
    if (DeviceProfile::instance().smartphone || !ShellState::instance().done_button_shown(wm().foreground))
        return RECT {};
    return RECT { bar.right - b * 3 / 2, 0, bar.right, b };
}

void Screen::draw_top_bar()
{
    if (!top_bar_shown())
        return;
    RECT bar = top_bar();
    for (int y = bar.top; y < bar.bottom; ++y)
        std::fill_n(pixels.data() + size_t(y) * composed_width, composed_width, bar_colour);
    HDC dc = create_surface_dc(pixels.data(), composed_width, composed_height, composed_width * 4);
    if (!dc)
        return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    std::wstring title;
    if (Window* front = wm().find_live(wm().foreground))
        title = front->text;
    RECT text = bar;
    text.left += 4;
    RECT done = done_button();
    if (!IsRectEmpty(&done)) {
        // The title's room ends where the button starts, so a long title gets an ellipsis and does
        // not run under the label.
        text.right = done.left;
        for (int y = done.top + 2; y < done.bottom - 2; ++y)
            std::fill(pixels.data() + size_t(y) * composed_width + done.left + 2,
                      pixels.data() + size_t(y) * composed_width + done.right - 2, 0x003060C0);
        RECT label = done;
        DrawTextW(dc, L"ok", 2, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    DrawTextW(dc, title.c_str(), int(title.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    delete_surface_dc(dc);
}

const std::vector<uint32_t>& Screen::compose()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    fit();
    // Cleared before the drawing, so that a mark_changed arriving meanwhile stays set and brings
    // another composition.
    dirty = false;
    if (!display_is_on()) {
        std::fill(pixels.begin(), pixels.end(), 0);
        return pixels;
    }
    // This also wipes whatever a lent DC drew since the last composition.
    std::fill(pixels.begin(), pixels.end(), desktop_colour);
    RECT screen { 0, 0, composed_width, composed_height };
    for (auto it = manager.z_order.rbegin(); it != manager.z_order.rend(); ++it) {
        // A menu bar shows only while the window it belongs to is shown.
        if (HWND form = menu_bar_owner(*it); form && !manager.visible(form))
            continue;
        draw_window(*it, POINT { 0, 0 }, screen);
    }
    draw_top_bar();
    return pixels;
}

HDC Screen::lend_dc()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    // A DC may be asked for before anything was composed, when the buffer is still empty.
    fit();
    HDC dc = create_surface_dc(pixels.data(), composed_width, composed_height, composed_width * 4);
    if (dc)
        screen_dcs.push_back(dc);
    return dc;
}

bool Screen::return_dc(HDC dc)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    auto found = std::find(screen_dcs.begin(), screen_dcs.end(), dc);
    // A DC that was not lent here, or was already returned, is left alone.
    if (found == screen_dcs.end())
        return false;
    screen_dcs.erase(found);
    delete_surface_dc(dc);
    return true;
}

}
