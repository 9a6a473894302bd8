/*
 * Drives and inspects the device screen from a test's GUI thread. Input goes in as injected
 * pointer, key and character events, while answers for menus and message boxes are queued in
 * Responders before the program opens them. run_until_idle and advance pump messages from the
 * test's side; run_when_idle instead installs on_idle as a hook, so that steps run inside the
 * program's own blocking loop. Window, menu and shell state is shared through the window manager
 * and copied out under its lock, so results stay usable after the lock is released.
 */
#include "host/testing/ScreenDriver.h"

#include "host/gdi/HostSurface.h"
#include "host/kernel/HostClock.h"
#include "host/user/DeviceProfile.h"
#include "host/user/Display.h"
#include "host/user/SdlDisplay.h"
#include "host/user/HostMessages.h"
#include "host/user/HostTime.h"
#include "host/user/Input.h"
#include "host/user/MenuBar.h"
#include "host/user/Menus.h"
#include "host/user/Responders.h"
#include "host/user/Screen.h"
#include "host/user/ScreenPng.h"
#include "host/user/ShellState.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"

#include <wingdi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>

namespace cehost::testing {

using namespace cehost::user;

namespace {

DWORD now()
{
    return tick_now();
}

struct IdleSteps {
    std::deque<std::function<void()>> steps;
    // How many idle calls in a row may pass with no step left before the loops are ended.
    int budget {};
    int idle_calls {};
    bool exhausted { false };
    // Steps running now: a step runs inside the program's own GetMessageW.
    int running {};
};

// Allocated once and never deleted, so the state also outlives the destruction of statics at exit.
IdleSteps& idle_steps()
{
    static auto* steps = new IdleSteps;
    return *steps;
}

// Returns true when it ran a step or posted the quit message, false when there was nothing to do
// yet. With a budget of 20 and no steps left, the first 20 calls return false and the 21st posts
// WM_QUIT.
bool on_idle()
{
    IdleSteps& idle = idle_steps();
    if (!idle.steps.empty()) {
        // Taken off the queue before it runs, because a step may pump messages, reach this hook
        // again or call stop_idle_steps, which clears the queue.
        auto step = std::move(idle.steps.front());
        idle.steps.pop_front();
        idle.idle_calls = 0;
        ++idle.running;
        step();
        --idle.running;
        return true;
    }
    if (++idle.idle_calls <= idle.budget)
        return false;
    // Nothing is left to do and the program still waits: end its loops rather than hang.
    idle.exhausted = true;
    PostQuitMessage(0);
    return true;
}

// Converts one menu level and calls itself for the children. Both callers hold the window
// manager's lock while it walks the tree. A separator keeps the default empty texts and zero
// command.
std::vector<MenuItemShown> shown_items(const std::vector<MenuTreeItem>& tree)
{
    std::vector<MenuItemShown> out;
    for (auto& item : tree) {
        const MenuEntry& e = item.entry;
        MenuItemShown shown;
        shown.separator = e.separator();
        if (!shown.separator) {
            shown.text = menu_label(e.text);
            shown.shortcut = menu_shortcut(e.text);
            // An entry that opens a submenu reports command 0, whatever id it carries.
            shown.command = e.submenu ? 0 : e.id;
            shown.grayed = e.grayed();
            shown.checked = (e.flags & MF_CHECKED) != 0;
        }
        shown.submenu = shown_items(item.children);
        out.push_back(std::move(shown));
    }
    return out;
}

// The foreground window, or the window it accompanies when it is a companion. Takes the lock
// itself, so callers ask for the form before they take the lock. The result is null when nothing
// is in front.
HWND front_form()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    HWND front = manager.foreground;
    if (Window* w = manager.find_live(front); w && w->companion_of)
        front = w->companion_of;
    return front;
}


}

void pointer_down(int x, int y)
{
    inject_pointer(WM_LBUTTONDOWN, POINT { x, y }, now());
}

void pointer_move(int x, int y)
{
    inject_pointer(WM_MOUSEMOVE, POINT { x, y }, now());
}

void pointer_up(int x, int y)
{
    inject_pointer(WM_LBUTTONUP, POINT { x, y }, now());
}

void tap(int x, int y)
{
    pointer_down(x, y);
    pointer_up(x, y);
}

void double_tap(int x, int y, unsigned gap_ms)
{
    // Both taps are stamped from this one reading, so the gap is exact even on a running clock: at
    // 5000 with a gap of 100, the second tap is stamped 5100.
    DWORD t = now();
    inject_pointer(WM_LBUTTONDOWN, POINT { x, y }, t);
    inject_pointer(WM_LBUTTONUP, POINT { x, y }, t);
    inject_pointer(WM_LBUTTONDOWN, POINT { x, y }, t + gap_ms);
    inject_pointer(WM_LBUTTONUP, POINT { x, y }, t + gap_ms);
}

void hold(int x, int y, unsigned ms)
{
    DWORD t = now();
    inject_pointer(WM_LBUTTONDOWN, POINT { x, y }, t);
    inject_pointer(WM_LBUTTONUP, POINT { x, y }, t + ms);
}

// Multiplying before dividing makes the last move land exactly on the target. From x 0 to 100 in 4
// steps, the moves go to 25, 50, 75 and 100, stamped 10 to 40 ms after the press, and the release
// shares the last stamp.
void drag(int from_x, int from_y, int to_x, int to_y, int steps)
{
    DWORD t = now();
    // At least one step, so that a count of zero or less still sends a move to the target.
    steps = std::max(steps, 1);
    inject_pointer(WM_LBUTTONDOWN, POINT { from_x, from_y }, t);
    for (int i = 1; i <= steps; ++i)
        inject_pointer(WM_MOUSEMOVE,
                       POINT { from_x + (to_x - from_x) * i / steps, from_y + (to_y - from_y) * i / steps },
                       t + DWORD(i * 10));
    inject_pointer(WM_LBUTTONUP, POINT { to_x, to_y }, t + DWORD(steps * 10));
}

void key_down(WPARAM vk)
{
    inject_key(vk, true, now());
}

void key_up(WPARAM vk)
{
    inject_key(vk, false, now());
}

void press_key(WPARAM vk)
{
    key_down(vk);
    key_up(vk);
}

void type(const std::wstring& text)
{
    for (wchar_t c : text) {
        bool upper = c >= L'A' && c <= L'Z';
        if ((c >= L'a' && c <= L'z') || upper) {
            if (upper)
                key_down(VK_SHIFT);
            // The virtual-key code of a letter is its capital's character code, so 'a' (97)
            // becomes 65. Shift held around the key is what tells 'A' from 'a'.
            press_key(WPARAM(upper ? c : c - 32));
            if (upper)
                key_up(VK_SHIFT);
        } else if ((c >= L'0' && c <= L'9') || c == L' ') {
            press_key(WPARAM(c));
        } else {
            inject_char(c, now());
        }
    }
}

void type_composed(const std::wstring& text)
{
    inject_composition(text, now());
}

void press_soft_key(int index)
{
    press_key(index == 0 ? VK_F1 : VK_F2);
}

void press_back()
{
    press_key(VK_ESCAPE);
}

// Taps the middle of the Done button, through the same pointer path as a stylus. The lock covers
// only the reading of the rectangle, and with no button on screen, an empty rectangle, nothing is
// tapped.
void press_done()
{
    RECT done {};
    {
        std::lock_guard guard(wm().lock);
        done = Screen::instance().done_button();
    }
    if (IsRectEmpty(&done))
        return;
    tap((done.left + done.right) / 2, (done.top + done.bottom) / 2);
}

// Posts the press to the bar rather than performing it, so it takes effect once the bar's thread
// dispatches messages. Without a menu bar nothing happens.
void press_menu_button(int index)
{
    HWND form = front_form();
    HWND bar = nullptr;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        bar = menu_bar_of(form);
    }
    if (bar)
        PostMessageW(bar, WM_HOST_PRESS_BUTTON, WPARAM(index), 0);
}

void choose_popup_item(UINT id)
{
    std::lock_guard guard(wm().lock);
    Responders::instance().popup_answers.push_back(PopupAnswer { PopupAnswer::by_id, id, {} });
}

void choose_popup_item(const std::wstring& text)
{
    std::lock_guard guard(wm().lock);
    Responders::instance().popup_answers.push_back(PopupAnswer { PopupAnswer::by_text, 0, text });
}

// A default PopupAnswer stands for the dismissal. It takes its place in the same list as the
// choose_popup_item answers, so calls must be made in the order the menus will open.
void dismiss_popup()
{
    std::lock_guard guard(wm().lock);
    Responders::instance().popup_answers.push_back(PopupAnswer {});
}

void answer_message_box(int answer)
{
    std::lock_guard guard(wm().lock);
    Responders::instance().message_box_answers.push_back(answer);
}

void keep_modal_windows_open(bool keep)
{
    std::lock_guard guard(wm().lock);
    Responders::instance().keep_open = keep;
}

std::vector<MessageBoxShown> message_boxes()
{
    std::lock_guard guard(wm().lock);
    std::vector<MessageBoxShown> out;
    for (auto& r : Responders::instance().message_boxes)
        out.push_back(MessageBoxShown { r.owner, r.caption, r.text, r.type, r.answer });
    return out;
}

std::vector<MenuItemShown> menu_items(HMENU menu)
{
    std::lock_guard guard(wm().lock);
    return shown_items(menu_tree(menu));
}

std::vector<PopupShown> popups()
{
    std::lock_guard guard(wm().lock);
    std::vector<PopupShown> out;
    for (auto& r : Responders::instance().popups)
        out.push_back(PopupShown { r.owner, r.at, r.flags, r.labels, shown_items(r.menu), r.result });
    return out;
}

namespace {

// How a dispatch run ended. Callers treat budget_exhausted alone as failure; left_for_program_loop
// means a message is still queued on purpose.
enum class Idle { reached, budget_exhausted, left_for_program_loop };

// Inside a step the program's modal loop is waiting further up the stack: its end message is left
// for that loop to take, or the loop would never end.
bool must_leave(const MSG& msg)
{
    return msg.message == program_end_modal_message && idle_steps().running > 0;
}

// Looks at each message before removing it, so one that exceeds the budget or belongs to the
// program's loop stays in the queue. With a budget of 2, two messages end as reached, while a
// third ends the run as exhausted and remains queued.
Idle dispatch_until_idle(int budget)
{
    MSG msg;
    for (int n = 0; PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); ++n) {
        if (n >= budget)
            return Idle::budget_exhausted;
        if (must_leave(msg))
            return Idle::left_for_program_loop;
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        if (msg.message == WM_QUIT) {
            // Removing WM_QUIT used it up, so it is posted again with the same exit code for the
            // loop further out, which would otherwise keep waiting.
            PostQuitMessage(int(msg.wParam));
            return Idle::reached;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return Idle::reached;
}

}

bool run_until_idle(int budget)
{
    return dispatch_until_idle(budget) != Idle::budget_exhausted;
}

// Alternates between emptying the queue and moving the clock to the next timer or the target,
// whichever comes first. From 1000 with ms 100 and a timer every 30 ms, it stops at 1030, 1060,
// 1090 and 1100. The target is fixed at the start, so the stops do not add up to more than was
// asked.
bool advance(unsigned ms, int budget)
{
    uint64_t target = clock_ms() + ms;
    for (;;) {
        Idle idle = dispatch_until_idle(budget);
        if (idle == Idle::budget_exhausted)
            return false;
        if (idle == Idle::left_for_program_loop)
            return true;
        long delay = 0;
        {
            auto& manager = wm();
            std::lock_guard guard(manager.lock);
            delay = manager.next_timer_delay(GetCurrentThreadId());
        }
        // A negative delay means no timer is pending, so the clock goes straight to the target. A
        // timer already due counts as 1 ms away, since a stop at the present time would repeat
        // this loop without progress.
        uint64_t stop = delay < 0 ? target : std::min<uint64_t>(target, clock_ms() + uint64_t(std::max(delay, 1L)));
        set_manual_clock(stop);
        // One more run at the target, for timers that fall due exactly there.
        if (stop >= target)
            return dispatch_until_idle(budget) != Idle::budget_exhausted;
    }
}

// Replaces the steps of an earlier call and resets the counters before the hook is installed. The
// hook is tied to the calling thread, so this must be called on the thread whose loops the steps
// are for.
void run_when_idle(std::vector<std::function<void()>> steps, int idle_budget)
{
    IdleSteps& idle = idle_steps();
    idle.steps.assign(steps.begin(), steps.end());
    idle.budget = idle_budget;
    idle.idle_calls = 0;
    idle.exhausted = false;
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    manager.idle_hook = on_idle;
    manager.idle_hook_thread = GetCurrentThreadId();
}

int sent_messages_waiting()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    return int(manager.own_queue().incoming.size());
}

// Polls the queues every millisecond, releasing the lock between looks so that the other threads
// can get on with their messages.
bool wait_for_other_threads()
{
    auto& manager = wm();
    const DWORD self = GetCurrentThreadId();
    // Measured in real time, because the manual clock stands still here and would never reach a
    // limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            std::lock_guard guard(manager.lock);
            const bool settled = std::all_of(manager.queues.begin(), manager.queues.end(), [&](const auto& entry) {
                const MessageQueue& queue = *entry.second;
                // The caller's own queue is left out: this thread is busy waiting here and cannot
                // empty it. For the others an empty queue is not enough, as the last message may
                // still be in handling.
                return queue.thread_id == self || (queue.posted.empty() && !queue.handling);
            });
            if (settled)
                return true;
        }
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool idle_budget_exhausted()
{
    return idle_steps().exhausted;
}

// Removes the hook and drops the steps not yet run. The exhausted flag stays as it was, so
// idle_budget_exhausted() can still be asked afterwards.
void stop_idle_steps()
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    manager.idle_hook = nullptr;
    idle_steps().steps.clear();
}

std::vector<uint32_t> screenshot(int* width, int* height)
{
    auto& screen = Screen::instance();
    std::vector<uint32_t> pixels = screen.compose();
    if (width)
        *width = screen.width();
    if (height)
        *height = screen.height();
    return pixels;
}

// Composes the whole screen for one pixel, so a test that reads many does better with
// screenshot(). Rows lie one after another: at width 240, pixel (3, 2) is element 483. Outside the
// screen the result is 0xFFFFFFFF, which no 0x00RRGGBB colour equals.
uint32_t screen_pixel(int x, int y)
{
    int w = 0, h = 0;
    auto pixels = screenshot(&w, &h);
    return x >= 0 && y >= 0 && x < w && y < h ? pixels[size_t(y) * w + x] : 0xFFFFFFFFu;
}

bool save_screenshot_png(const std::string& path)
{
    int w = 0, h = 0;
    auto pixels = screenshot(&w, &h);
    std::string png = encode_png(pixels, w, h);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
    // stands first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

bool display_window_open()
{
    return Display::instance().interactive();
}

void show_on_display()
{
    Display::instance().pump();
}

// Each of width, height and zoom may be null, and they are left untouched when the result is
// false.
bool read_display_window(std::vector<uint32_t>& pixels, int* width, int* height, int* zoom)
{
    if (!display_window_open())
        return false;
    int w = 0, h = 0;
    auto& sdl = SdlDisplay::instance();
    if (!sdl.read_window(pixels, w, h))
        return false;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (zoom)
        *zoom = sdl.zoom_factor();
    return true;
}

// Copies the handles first, then takes the lock anew for each window. One destroyed in between is
// no longer found live and is left out.
std::vector<WindowShown> windows()
{
    std::vector<HWND> order;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        order = manager.z_order;
    }
    std::vector<WindowShown> out;
    for (HWND hwnd : order) {
        WindowShown shown;
        shown.hwnd = hwnd;
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        Window* w = manager.find_live(hwnd);
        if (!w)
            continue;
        shown.class_name = w->window_class->name;
        shown.title = w->text;
        shown.owner = w->owner;
        shown.visible = manager.visible(hwnd);
        shown.enabled = manager.enabled(hwnd);
        shown.rect = w->rect;
        out.push_back(shown);
    }
    return out;
}

// The list runs from the top down, so of several windows of the class the topmost is returned,
// visible or not; null when there is none.
HWND find_window(const std::wstring& class_name)
{
    for (auto& w : windows())
        if (w.class_name == class_name)
            return w.hwnd;
    return nullptr;
}

std::vector<MenuBarButtonShown> menu_bar_buttons(HWND window)
{
    if (!window)
        window = front_form();
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    std::vector<MenuBarButtonShown> out;
    MenuBarState* state = menu_bar_state(menu_bar_of(window));
    if (!state)
        return out;
    // The data field is read as a menu handle only when the style bit tested here is set; other
    // buttons report a null menu.
    for (auto& b : state->buttons)
        out.push_back(MenuBarButtonShown { b.command, b.text, b.state, b.style,
                                           (b.style & 0x08) ? reinterpret_cast<HMENU>(b.data) : nullptr });
    return out;
}

std::vector<std::wstring> soft_keys(HWND window)
{
    std::vector<std::wstring> out;
    // Buttons with this style bit are passed over and do not count towards the two. If the second
    // of three has it, the result is the first and the third.
    for (auto& b : menu_bar_buttons(window))
        if (!(b.style & 0x01) && out.size() < 2)
            out.push_back(b.text);
    return out;
}

bool done_button_shown(HWND window)
{
    std::lock_guard guard(wm().lock);
    return ShellState::instance().done_button_shown(window);
}

DWORD full_screen_flags(HWND window)
{
    std::lock_guard guard(wm().lock);
    return ShellState::instance().full_screen_flags(window);
}

int navigate_back_count()
{
    std::lock_guard guard(wm().lock);
    return ShellState::instance().navigate_back_count;
}

std::vector<std::pair<HWND, DWORD>> sip_preferences()
{
    std::lock_guard guard(wm().lock);
    return ShellState::instance().sip_preferences;
}

void set_sip(bool up)
{
    auto& device = DeviceProfile::instance();
    if (device.sip_up == up)
        return;
    // Set before the broadcast, so a window that asks for the panel's state while handling the
    // message gets the new one. An unchanged state sends no message.
    device.sip_up = up;
    shell_broadcast(WM_WININICHANGE, SPI_SETSIPINFO, 0);
}

void make_sip_info_fail(bool fail)
{
    DeviceProfile::instance().sip_info_fails = fail;
}

void refuse_menu_bars(int count)
{
    std::lock_guard guard(wm().lock);
    ShellState::instance().menu_bars_to_refuse = count;
}

// The new size is set first, then each menu bar is moved to the bottom edge, and the windows are
// told last, when the bars are already in place. With a height of 240 and a bar of 26, a bar goes
// to y 214.
void set_screen(int width, int height)
{
    cehost::set_screen_size(width, height);
    int b = DeviceProfile::instance().bar_height();
    std::vector<HWND> bars;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        for (HWND top : manager.z_order)
            if (menu_bar_owner(top))
                bars.push_back(top);
    }
    // Moved after the lock is released, because SetWindowPos can call into window procedures.
    for (HWND bar : bars)
        SetWindowPos(bar, nullptr, 0, height - b, width, b, SWP_NOZORDER | SWP_NOACTIVATE);
    screen_changed();
    shell_broadcast(WM_WININICHANGE, SETTINGCHANGE_RESET, 0);
}

void set_foreground_other_app()
{
    activate_other_program();
}

// Posted, so the window gets WM_CLOSE when its thread next dispatches messages, not before this
// returns.
void send_close(HWND window)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
}

HCURSOR current_cursor()
{
    return GetCursor();
}

void set_double_click(UINT time_ms, int distance)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    manager.double_click_time = time_ms;
    manager.double_click_distance = distance;
}

void set_hold_time(UINT ms)
{
    // The full name is needed: a plain set_hold_time would find this function itself and recurse
    // without end.
    cehost::user::set_hold_time(ms);
}

}
