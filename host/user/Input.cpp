// Hardware input, routed when it is retrieved so that capture, focus and enabling apply as they
// are then. The shell's own keys and bars are handled here too: the soft keys, Back and the Done
// button never reach the program as keys or taps.
#include "host/user/Input.h"

#include "host/user/DeviceProfile.h"
#include "host/user/HostMessages.h"
#include "host/user/HostTime.h"
#include "host/user/MenuBar.h"
#include "host/user/Screen.h"
#include "host/user/ShellState.h"
#include "host/user/WindowManager.h"
#include "host/user/WindowOperations.h"

#include <cstdlib>
#include <mutex>

namespace cehost::user {

HWND window_at(POINT screen);

namespace {

constexpr WORD back_no_default = 1;
constexpr WORD back_notify = 2;
constexpr WPARAM back_hotkey_id = 0x1B;

UINT hold_ms = 500;

bool is_pointer(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

MessageQueue* input_queue(WindowManager& manager)
{
    for (HWND candidate : { manager.capture, manager.foreground, manager.active })
        if (Window* window = manager.find_live(candidate))
            return manager.queue_of(window->thread);
    for (HWND top : manager.z_order)
        if (Window* window = manager.find_live(top))
            return manager.queue_of(window->thread);
    return nullptr;
}

void push(const InputEvent& event)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    install_input_routing();
    if (MessageQueue* queue = input_queue(manager)) {
        queue->input.push_back(event);
        queue->wake();
    }
}

POINT client_origin(WindowManager& manager, HWND hwnd)
{
    POINT origin {};
    for (Window* w = manager.find(hwnd); w; w = w->is_child() ? manager.find(w->parent) : nullptr) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
        if (!w->is_child())
            break;
    }
    return origin;
}

// The button and modifier flags of a stylus message; the button counts as down from its press to
// its release.
WPARAM mouse_keys(const MessageQueue& queue, UINT message)
{
    bool down = message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (queue.key_state[VK_LBUTTON] & 0x80));
    WPARAM keys = down ? MK_LBUTTON : 0;
    if (queue.key_state[VK_SHIFT] & 0x80)
        keys |= MK_SHIFT;
    if (queue.key_state[VK_CONTROL] & 0x80)
        keys |= MK_CONTROL;
    return keys;
}

MSG message(HWND hwnd, UINT id, WPARAM wparam, LPARAM lparam, const InputEvent& event)
{
    return MSG { hwnd, id, wparam, lparam, event.time, event.pt };
}

bool route_pointer(WindowManager& manager, MessageQueue& queue, const InputEvent& event, MSG& out, bool commit)
{
    HWND target = manager.capture;
    if (!target) {
        auto& screen = Screen::instance();
        RECT bar = screen.top_bar();
        if (screen.top_bar_shown() && PtInRect(&bar, event.pt)) {
            // The taskbar is the shell's: its Done button sends IDOK to the window in front.
            RECT done = screen.done_button();
            if (event.message != WM_LBUTTONUP || !PtInRect(&done, event.pt) || !manager.find_live(manager.foreground))
                return false;
            out = message(manager.foreground, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0, event);
            return true;
        }
        target = window_at(event.pt);
        // A disabled child passes the stylus to its parent; a disabled top-level window gets nothing.
        while (target && !manager.enabled(target)) {
            Window* w = manager.find(target);
            target = w && w->is_child() ? w->parent : nullptr;
        }
        if (!target)
            return false;
    }
    POINT origin = client_origin(manager, target);
    int x = event.pt.x - origin.x, y = event.pt.y - origin.y;
    UINT id = event.message;
    Window* window = manager.find(target);
    // Every press counts as the last click, so that one on another window in between breaks the
    // pair; only the classes that ask get the double click.
    if (id == WM_LBUTTONDOWN && window) {
        bool near = std::abs(event.pt.x - queue.last_click_pt.x) <= manager.double_click_distance &&
                    std::abs(event.pt.y - queue.last_click_pt.y) <= manager.double_click_distance;
        bool second = (window->window_class->style & CS_DBLCLKS) && queue.last_click_hwnd == target &&
                      !queue.last_click_was_double && near &&
                      DWORD(event.time - queue.last_click_time) < manager.double_click_time;
        if (second)
            id = WM_LBUTTONDBLCLK;
        if (commit) {
            queue.last_click_hwnd = target;
            queue.last_click_time = event.time;
            queue.last_click_pt = event.pt;
            queue.last_click_was_double = second;
        }
    }
    if (commit) {
        if (event.message == WM_LBUTTONDOWN)
            queue.key_state[VK_LBUTTON] |= 0x80;
        else if (event.message == WM_LBUTTONUP)
            queue.key_state[VK_LBUTTON] &= ~0x80;
    }
    out = message(target, id, mouse_keys(queue, event.message), MAKELPARAM(WORD(x), WORD(y)), event);
    return true;
}

HWND foreground_form(WindowManager& manager)
{
    HWND front = manager.foreground;
    if (Window* w = manager.find_live(front); w && w->companion_of)
        front = w->companion_of;
    return manager.find_live(front) ? front : nullptr;
}

bool focus_is_edit(WindowManager& manager)
{
    Window* focus = manager.find_live(manager.focus);
    return focus && focus->window_class->name == L"edit";
}

// The shell's keys: soft keys become the menu bar's commands, Back its hot key or the shell's own
// action. True when the key was the shell's (then `out` holds what it became, or nothing).
bool route_shell_key(WindowManager& manager, const InputEvent& event, MSG& out, bool& deliver)
{
    auto& device = DeviceProfile::instance();
    WPARAM vk = event.wparam;
    bool down = event.message == WM_KEYDOWN || event.message == WM_SYSKEYDOWN;
    HWND form = foreground_form(manager);
    HWND bar = form ? menu_bar_of(form) : nullptr;
    MenuBarState* state = bar ? menu_bar_state(bar) : nullptr;
    deliver = false;
    if ((vk == VK_F1 || vk == VK_F2) && state && (device.smartphone || device.os_major >= 5)) {
        int index = soft_key_button(*state, vk == VK_F1 ? 0 : 1);
        if (!down || index < 0)
            return true;
        deliver = true;
        out = message(bar, WM_HOST_PRESS_BUTTON, WPARAM(index), 0, event);
        return true;
    }
    if (vk != VK_ESCAPE || !device.smartphone)
        return false;
    if (state && (state->back_flags & back_notify)) {
        deliver = true;
        LPARAM modifiers = down ? 0 : MOD_KEYUP;
        out = message(form, WM_HOTKEY, back_hotkey_id, MAKELPARAM(WORD(modifiers), VK_ESCAPE), event);
        return true;
    }
    if (state && (state->back_flags & back_no_default))
        return true;
    if (!down)
        return true;
    deliver = true;
    if (focus_is_edit(manager))
        out = message(manager.focus, WM_HOST_EDIT_BACK, 0, 0, event);
    else
        out = message(nullptr, WM_HOST_SHELL_ACTION, shell_action_navigate_back, 0, event);
    return true;
}

// The key state as of the key retrieved, whichever window it goes to.
void commit_key_state(MessageQueue& queue, const InputEvent& event)
{
    BYTE& state = queue.key_state[event.wparam & 0xFF];
    if (event.message == WM_KEYDOWN)
        state = BYTE((state | 0x80) ^ ((state & 0x80) ? 0 : 1));
    else
        state &= ~0x80;
}

bool route_key(WindowManager& manager, MessageQueue& queue, const InputEvent& event, MSG& out, bool commit)
{
    bool is_key = event.message == WM_KEYDOWN || event.message == WM_KEYUP;
    // An open menu takes every key, the shell's too: Back closes it, as on the device, instead of
    // reaching the form (or opening a second menu from a soft key) behind it.
    if (manager.find_live(manager.key_grab)) {
        if (commit && is_key)
            commit_key_state(queue, event);
        out = message(manager.key_grab, event.message, event.wparam, event.lparam, event);
        return true;
    }
    if (is_key) {
        bool deliver = false;
        if (route_shell_key(manager, event, out, deliver))
            return deliver;
    }
    HWND target = manager.focus;
    UINT id = event.message;
    bool alt = (queue.key_state[VK_MENU] & 0x80) != 0 || (event.wparam == VK_MENU && event.message == WM_KEYDOWN);
    if (!manager.find_live(target)) {
        // Without a focus window keys go to the active window, as system keys.
        target = manager.active;
        alt = true;
    }
    if (!manager.find_live(target) || !manager.enabled(manager.top_level_of(target)))
        return false;
    if (is_key && alt)
        id = event.message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    if (commit && is_key)
        commit_key_state(queue, event);
    if (commit && event.message == WM_IME_COMPOSITION)
        queue.ime_result = event.text;
    out = message(target, id, event.wparam, event.lparam, event);
    return true;
}

bool route(MessageQueue& queue, const InputEvent& event, MSG& out, bool commit)
{
    auto& manager = wm();
    if (is_pointer(event.message))
        return route_pointer(manager, queue, event, out, commit);
    return route_key(manager, queue, event, out, commit);
}

}

void install_input_routing()
{
    auto& manager = wm();
    if (!manager.route_input)
        manager.route_input = route;
}

void inject_pointer(UINT message, POINT screen, DWORD time)
{
    push(InputEvent { message, 0, 0, screen, time, {} });
}

void inject_key(WPARAM vk, bool down, DWORD time)
{
    LPARAM lparam = down ? 1 : LPARAM(0xC0000001u);
    push(InputEvent { UINT(down ? WM_KEYDOWN : WM_KEYUP), vk, lparam, {}, time, {} });
}

void inject_char(wchar_t c, DWORD time)
{
    push(InputEvent { WM_CHAR, WPARAM(c), 1, {}, time, {} });
}

void inject_composition(const std::wstring& text, DWORD time)
{
    constexpr LPARAM result_string = 0x800;
    push(InputEvent { WM_IME_COMPOSITION, text.empty() ? 0 : WPARAM(text[0]), result_string, {}, time, text });
}

bool act_on_retrieved(const MSG& msg)
{
    if (msg.message == WM_HOST_SHELL_ACTION && !msg.hwnd) {
        if (msg.wParam == shell_action_navigate_back) {
            {
                auto& manager = wm();
                std::lock_guard guard(manager.lock);
                ++ShellState::instance().navigate_back_count;
            }
            activate_other_program();
        }
        return true;
    }
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) {
        HWND top {};
        {
            auto& manager = wm();
            std::lock_guard guard(manager.lock);
            top = manager.top_level_of(msg.hwnd);
            Window* window = manager.find_live(top);
            if (!window || manager.active == top || (window->ex_style & WS_EX_NOACTIVATE) || window->companion_of)
                top = nullptr;
        }
        if (top)
            activate(top);
    }
    return false;
}

UINT hold_time()
{
    return hold_ms;
}

void set_hold_time(UINT ms)
{
    hold_ms = ms;
}

Hold recognise_hold(HWND hwnd, POINT client_pt, bool final)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find_live(hwnd);
    MessageQueue* queue = window ? manager.queue_of(window->thread) : nullptr;
    if (!queue)
        return Hold::tap;
    DWORD pressed = queue->last_message_time;
    POINT origin = client_origin(manager, hwnd);
    POINT at { client_pt.x + origin.x, client_pt.y + origin.y };
    int slack = manager.double_click_distance * 2;
    for (auto it = queue->input.begin(); it != queue->input.end(); ++it) {
        if (!is_pointer(it->message))
            continue;
        bool far = std::abs(it->pt.x - at.x) > slack || std::abs(it->pt.y - at.y) > slack;
        bool early = DWORD(it->time - pressed) < hold_ms;
        if (early && (it->message != WM_MOUSEMOVE || far))
            return Hold::tap;
        if (it->message == WM_LBUTTONUP) {
            // Held long enough: the gesture takes the release, and the moves before it.
            auto end = it + 1;
            for (auto p = queue->input.begin(); p != end;) {
                if (is_pointer(p->message)) {
                    p = queue->input.erase(p);
                    --end;
                } else {
                    ++p;
                }
            }
            return Hold::hold;
        }
        if (!early)
            return Hold::hold;
    }
    // Nothing more was reported: the stylus is still down, held for as long as the clock has run.
    if (DWORD(tick_now() - pressed) >= hold_ms)
        return Hold::hold;
    return final ? Hold::tap : Hold::undecided;
}

}
