// Popup menus: TrackPopupMenuEx shows a menu window of the host's own and runs its modal loop
// until an item is chosen or the menu is dismissed.
#include "host/user/Display.h"
#include "host/user/Menus.h"
#include "host/user/ModalLoop.h"
#include "host/user/Responders.h"
#include "host/user/Screen.h"
#include "host/user/ShellDrawing.h"
#include "host/user/SystemClasses.h"
#include "host/user/WindowManager.h"

#include <algorithm>
#include <memory>

using namespace cehost::user;

namespace {

constexpr int check_width = 16;
constexpr int separator_height = 7;

// State of one open popup, shared between TrackPopupMenuEx and popup_proc through the window's
// class_state. levels starts with the tracked menu and only grows, so back() is valid throughout.
// highlight indexes the entries of the last level, -1 for none. A result of 0 means nothing was
// chosen.
struct Tracking {
    std::vector<HMENU> levels; // the menu shown is the last
    int highlight { -1 };
    UINT_PTR result {};
    bool done { false };
    int item_height { 20 };
};

// Null until TrackPopupMenuEx has attached the state, so messages during creation go to the
// default procedure.
Tracking* tracking_of(HWND hwnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hwnd);
    return window ? static_cast<Tracking*>(window->class_state.get()) : nullptr;
}

// Returns a copy made under the lock, so callers can draw, measure and recurse without holding it,
// even if the menu changes meanwhile. An unknown menu counts as empty.
std::vector<MenuEntry> entries_of(HMENU menu)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    MenuData* data = find_menu(menu);
    return data ? data->entries : std::vector<MenuEntry>();
}

int entry_height(const MenuEntry& entry, const Tracking& t)
{
    return entry.separator() ? separator_height : t.item_height;
}

// Sets the row height as well as returning the window size, so it must run before entry_at or
// paint use the state. Text 14 pixels high gives rows of 20, and no row is lower than 16. The
// starting height of 2 is the frame's line above and below the rows.
SIZE measure(HMENU menu, Tracking& t)
{
    HDC dc = GetDC(nullptr);
    SIZE probe {};
    GetTextExtentPoint32W(dc, L"Ay", 2, &probe);
    t.item_height = std::max<int>(probe.cy + 6, 16);
    int label_width = 0, shortcut_width = 0, height = 2;
    for (auto& entry : entries_of(menu)) {
        height += entry_height(entry, t);
        std::wstring label = menu_label(entry.text), shortcut = menu_shortcut(entry.text);
        SIZE a {}, b {};
        GetTextExtentPoint32W(dc, label.c_str(), int(label.size()), &a);
        GetTextExtentPoint32W(dc, shortcut.c_str(), int(shortcut.size()), &b);
        label_width = std::max<int>(label_width, a.cx);
        shortcut_width = std::max<int>(shortcut_width, b.cx);
    }
    ReleaseDC(nullptr, dc);
    // The shortcut column and its gap appear only if some entry has a shortcut: a label of 60 with
    // a shortcut of 30 gives 16 + 60 + 46 + 16 = 138, without one 92.
    int width = check_width + label_width + (shortcut_width ? shortcut_width + 16 : 0) + 16;
    return SIZE { width, height };
}

// Walks the rows with the same start and heights as paint, and the two must stay in step. For an
// item, a separator and an item with rows of 20, the tops are 1, 21 and 28, so y = 25 yields index
// 1, the separator, which choose then ignores.
int entry_at(HMENU menu, const Tracking& t, int y)
{
    int top = 1, index = 0;
    for (auto& entry : entries_of(menu)) {
        int h = entry_height(entry, t);
        if (y >= top && y < top + h)
            return index;
        top += h;
        ++index;
    }
    return -1;
}

void paint(HWND hwnd, Tracking& t)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    paint_framed_box(dc, client);
    SetBkMode(dc, TRANSPARENT);
    int top = 1, index = 0;
    for (auto& entry : entries_of(t.levels.back())) {
        int h = entry_height(entry, t);
        RECT row { 1, top, client.right - 1, top + h };
        if (entry.separator()) {
            fill(dc, RECT { 4, top + h / 2, client.right - 4, top + h / 2 + 1 }, RGB(128, 128, 128));
        } else {
            // The stylus can put the highlight on a grayed entry; it is then kept in the state but
            // not shown.
            bool lit = index == t.highlight && !entry.grayed();
            if (lit)
                fill(dc, row, RGB(0, 0, 128));
            SetTextColor(dc, entry.grayed() ? RGB(128, 128, 128) : lit ? RGB(255, 255, 255) : RGB(0, 0, 0));
            RECT text = row;
            text.left += check_width;
            text.right -= 8;
            std::wstring label = menu_label(entry.text), shortcut = menu_shortcut(entry.text);
            DrawTextW(dc, label.c_str(), int(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            DrawTextW(dc, shortcut.c_str(), int(shortcut.size()), &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            if (entry.flags & MF_CHECKED) {
                RECT mark { row.left + 3, row.top + h / 2 - 1, row.left + check_width - 5, row.top + h / 2 + 2 };
                fill(dc, mark, lit ? RGB(255, 255, 255) : RGB(0, 0, 0));
            }
            if (entry.submenu)
                DrawTextW(dc, L">", 1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
        top += h;
        ++index;
    }
    EndPaint(hwnd, &ps);
}

// Acts on an entry of the level shown. Index -1, a separator or a grayed entry does nothing, and
// the menu stays open.
void choose(HWND hwnd, Tracking& t, int index)
{
    auto entries = entries_of(t.levels.back());
    if (index < 0 || size_t(index) >= entries.size())
        return;
    const MenuEntry& entry = entries[index];
    if (entry.separator() || entry.grayed())
        return;
    if (entry.submenu) {
        // A submenu takes the place of its parent in the same window.
        t.levels.push_back(entry.submenu);
        // The old highlight counted entries of the parent. The window keeps its top left corner
        // and takes the size of the submenu.
        t.highlight = -1;
        SIZE size = measure(entry.submenu, t);
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    t.result = entry.id;
    t.done = true;
}

void move_highlight(HWND hwnd, Tracking& t, int step)
{
    auto entries = entries_of(t.levels.back());
    int n = int(entries.size());
    for (int i = 1; i <= n; ++i) {
        // Adding n * 2 keeps the sum positive before the remainder. With four entries, going up
        // from 0 gives (0 - 1 + 8) % 4 = 3. With no highlight, down starts at the first entry and
        // up at the last. Separators and grayed entries are stepped over; if nothing can be
        // chosen, the highlight stays as it was.
        int candidate = ((t.highlight < 0 ? (step > 0 ? -1 : 0) : t.highlight) + step * i + n * 2) % n;
        if (!entries[candidate].separator() && !entries[candidate].grayed()) {
            t.highlight = candidate;
            break;
        }
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The popup holds the capture while it is open, so stylus messages from outside its window arrive
// here too, and each case tests the point against the client area first.
LRESULT CALLBACK popup_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    Tracking* t = tracking_of(hwnd);
    if (!t)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint(hwnd, *t);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
        RECT client;
        GetClientRect(hwnd, &client);
        POINT pt { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        int index = PtInRect(&client, pt) ? entry_at(t->levels.back(), *t, pt.y) : -1;
        if (index != t->highlight) {
            t->highlight = index;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        RECT client;
        GetClientRect(hwnd, &client);
        POINT pt { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        // Lifting the stylus outside the menu dismisses it, with the result left at 0.
        if (!PtInRect(&client, pt)) {
            t->done = true;
            return 0;
        }
        choose(hwnd, *t, entry_at(t->levels.back(), *t, pt.y));
        return 0;
    }
    // lparam is the window that gains the capture. If it is another one, the popup would no longer
    // notice a tap outside itself, so it closes.
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lparam) != hwnd)
            t->done = true;
        return 0;
    case WM_KEYDOWN:
        switch (wparam) {
        case VK_UP:
            move_highlight(hwnd, *t, -1);
            break;
        case VK_DOWN:
            move_highlight(hwnd, *t, 1);
            break;
        case VK_RETURN:
        case VK_RIGHT:
            choose(hwnd, *t, t->highlight);
            break;
        // Escape closes the whole menu, even from a submenu; there is no step back to the parent.
        case VK_ESCAPE:
            t->done = true;
            break;
        default:
            break;
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

// The command of an enabled item, searched at every level; 0 when there is none.
UINT_PTR find_item(HMENU menu, const PopupAnswer& answer)
{
    for (auto& entry : entries_of(menu)) {
        // An entry that opens a submenu is not a command itself, so its own id and text are not
        // compared, only the items below it.
        if (entry.submenu) {
            if (UINT_PTR found = find_item(entry.submenu, answer))
                return found;
            continue;
        }
        if (entry.separator() || entry.grayed())
            continue;
        // A text answer may be given as drawn or as stored: an entry stored as "&Open" matches
        // both "Open" and "&Open".
        bool match = answer.kind == PopupAnswer::by_id ? entry.id == answer.id
                                                       : menu_label(entry.text) == answer.text || entry.text == answer.text;
        if (match)
            return entry.id;
    }
    return 0;
}

// Aligns the menu to the point, then moves it onto the screen: 100 pixels wide at x = 230 on a
// screen of 240, it lands at 140. The inner max keeps the clamp's range valid for a menu larger
// than the screen, which then starts at 0.
POINT place(int x, int y, SIZE size, UINT flags)
{
    if (flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        x -= size.cx;
    if (flags & TPM_VCENTERALIGN)
        y -= size.cy / 2;
    else if (flags & TPM_BOTTOMALIGN)
        y -= size.cy;
    SIZE screen = screen_size();
    x = std::clamp<int>(x, 0, std::max<int>(0, screen.cx - size.cx));
    y = std::clamp<int>(y, 0, std::max<int>(0, screen.cy - size.cy));
    return POINT { x, y };
}

}

namespace cehost::user {

void register_popup_class()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = popup_proc;
    wc.lpszClassName = L"#32768";
    RegisterClassW(&wc);
}

}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS)
{
    PopupRecord record;
    record.owner = hwnd;
    record.at = POINT { x, y };
    record.flags = uFlags;
    {
        // The labels and the tree are copied before the menu opens, so the record holds what was
        // offered even if the program changes the menu later. A separator leaves an empty label,
        // which keeps positions equal to those in the menu.
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        MenuData* menu = find_menu(hMenu);
        if (!menu || !manager.find_live(hwnd))
            return FALSE;
        for (auto& entry : menu->entries)
            record.labels.push_back(entry.separator() ? std::wstring() : menu_label(entry.text));
        record.menu = menu_tree(hMenu);
    }
    register_system_classes();
    auto state = std::make_shared<Tracking>();
    state->levels.push_back(hMenu);
    SIZE size = measure(hMenu, *state);
    POINT at = place(x, y, size, uFlags);
    HWND popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"#32768", L"", WS_POPUP, at.x, at.y, size.cx,
                                 size.cy, hwnd, nullptr, nullptr, nullptr);
    if (!popup)
        return FALSE;
    auto& manager = wm();
    {
        // Done before the popup is shown, so its first paint finds the state. The popup is shown
        // without being activated; key_grab names it as the window for keys.
        std::lock_guard guard(manager.lock);
        manager.find(popup)->class_state = state;
        manager.key_grab = popup;
    }
    ShowWindow(popup, SW_SHOWNA);
    SetCapture(popup);
    bool empty = record.labels.empty();
    // A queued answer settles the menu. Without one, the loop goes on waiting if the menu is to be
    // kept open or someone attends the display; otherwise a default PopupAnswer settles it at
    // once.
    auto on_idle = [&] {
        auto& responders = Responders::instance();
        PopupAnswer answer;
        {
            // The lock must be released before find_item, because entries_of takes it again.
            std::lock_guard guard(manager.lock);
            if (!responders.popup_answers.empty()) {
                answer = responders.popup_answers.front();
                responders.popup_answers.pop_front();
            } else if (responders.keep_open || Display::instance().attended()) {
                return false;
            }
        }
        // An answer that matches no enabled item yields 0, the same as a dismissal.
        state->result = answer.kind == PopupAnswer::dismiss ? 0 : find_item(hMenu, answer);
        state->done = true;
        return true;
    };
    // An empty menu offers nothing to choose, so the loop is skipped and the result stays 0. A
    // quit that ends the loop is likewise reported as nothing chosen.
    if (!empty)
        run_host_modal_loop([&] { return state->done; }, on_idle);
    {
        std::lock_guard guard(manager.lock);
        // Given up only if it is still this popup's, so that a grab taken over by another window
        // survives; the capture below is treated the same way.
        if (manager.key_grab == popup)
            manager.key_grab = nullptr;
    }
    if (GetCapture() == popup)
        ReleaseCapture();
    DestroyWindow(popup);
    record.result = state->result;
    {
        std::lock_guard guard(manager.lock);
        // Recorded whether or not an item was chosen, but only after the loop, when the result is
        // final.
        Responders::instance().popups.push_back(record);
    }
    if (!state->result)
        return FALSE;
    if (uFlags & TPM_RETURNCMD)
        return BOOL(state->result);
    // Posted rather than sent, so the owner handles the command when its thread next takes
    // messages, after the popup has been destroyed. The zero high word marks it as coming from a
    // menu.
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(WORD(state->result), 0), 0);
    return TRUE;
}
