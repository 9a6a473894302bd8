#pragma once
// The test driver's side of the device screen: stylus, keys and shell buttons as a person would
// use them (stamped with the host clock), answers for the host's message boxes and popup menus,
// running the GUI thread until it is idle, and what the screen, the windows and the shell show.
// Everything here runs on the test's GUI thread.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cehost::testing {

// Stylus, in screen pixels.
void pointer_down(int x, int y);
void pointer_move(int x, int y);
void pointer_up(int x, int y);
void tap(int x, int y);
// Two taps `gap_ms` apart on the host clock (the second stamped later, the clock not moved).
void double_tap(int x, int y, unsigned gap_ms = 100);
// Press now, release `ms` later.
void hold(int x, int y, unsigned ms);
void drag(int from_x, int from_y, int to_x, int to_y, int steps = 4);

// Keys by virtual-key code; `type` sends letters, digits and the space as keys (their characters
// come from TranslateMessage) and other characters as WM_CHAR; `type_composed` is an input
// method's result string.
void key_down(WPARAM vk);
void key_up(WPARAM vk);
void press_key(WPARAM vk);
void type(const std::wstring& text);
void type_composed(const std::wstring& text);

// The device's own buttons: soft key 0 (left) or 1 (right), Back, the taskbar's Done button, and
// a button of the menu bar of the window in front by its index.
void press_soft_key(int index);
void press_back();
void press_done();
void press_menu_button(int index);

// Answers for the next popup menus (TrackPopupMenuEx) and message boxes, in order. A menu or box
// without an answer closes at once (dismissed, or its default button) unless kept open.
void choose_popup_item(UINT id);
void choose_popup_item(const std::wstring& text);
void dismiss_popup();
void answer_message_box(int answer);
void keep_modal_windows_open(bool keep);

struct MessageBoxShown {
    HWND owner {};
    std::wstring caption;
    std::wstring text;
    UINT type {};
    int answer {};
};
std::vector<MessageBoxShown> message_boxes();

// One item of a native menu as the user sees it: the label without its '&' marks and the shortcut
// text after a tab apart; a separator has neither text nor command.
struct MenuItemShown {
    std::wstring text;
    std::wstring shortcut;
    UINT_PTR command {};
    bool separator { false };
    bool grayed { false };
    bool checked { false };
    std::vector<MenuItemShown> submenu;

    bool operator==(const MenuItemShown&) const = default;
};
// The items of a menu now, submenus included; empty for an unknown or destroyed menu.
std::vector<MenuItemShown> menu_items(HMENU menu);

struct PopupShown {
    HWND owner {};
    POINT at {};
    UINT flags {};
    std::vector<std::wstring> items; // the top level's labels without '&'; separators empty
    // The whole menu as it opened (after WM_INITMENUPOPUP for a menu bar's drop-down).
    std::vector<MenuItemShown> menu;
    UINT_PTR result {};
};
// Every popup menu shown so far, menu-bar drop-downs included, oldest first.
std::vector<PopupShown> popups();

// The message that ends the program's modal loop (posted by a closing form to itself).
constexpr UINT program_end_modal_message = WM_USER + 33;

// Dispatches the calling thread's messages until none is left; false when `budget` messages were
// not enough (a loop that never ends).
// Inside a run_when_idle step (that is, inside the program's own GetMessageW), it stops at
// program_end_modal_message and leaves it queued, so that the program's loop takes it and ends.
bool run_until_idle(int budget = 10000);
// With the manual clock: moves it `ms` ahead, stopping at every timer on the way so each fires at
// its time, and runs until idle at each stop. Inside a step it stops, short of `ms`, where
// run_until_idle leaves the program's end message.
bool advance(unsigned ms, int budget = 10000);

// Steps for the program's own blocking loops (modal forms): whenever the GUI thread would wait, the
// next step runs. When none is left and the thread still waits `idle_budget` times, the loops are
// ended with WM_QUIT and idle_budget_exhausted() tells, so a test fails instead of hanging.
void run_when_idle(std::vector<std::function<void()>> steps, int idle_budget = 20);
// Messages sent to the calling thread by other threads or processes that it has not taken yet.
int sent_messages_waiting();
// Waits, without moving the clock, until the program's other threads have acted on what was posted
// to them (a sound device's notices to its worker): none has a posted message left, and each has
// come back to GetMessageW after the last one it took. A test on the manual clock calls it before
// moving the clock on, as real time would give the threads that time. False after 20 s.
bool wait_for_other_threads();
bool idle_budget_exhausted();
void stop_idle_steps();

// The screen as composed now: 0x00RRGGBB, top row first.
std::vector<uint32_t> screenshot(int* width = nullptr, int* height = nullptr);
uint32_t screen_pixel(int x, int y);
bool save_screenshot_png(const std::string& path);

// The SDL window of CEHOST_DISPLAY=sdl: whether it is open, taking its events and showing what
// changed, and what it shows (`zoom` window pixels per screen pixel).
bool display_window_open();
void show_on_display();
bool read_display_window(std::vector<uint32_t>& pixels, int* width, int* height, int* zoom);

struct WindowShown {
    HWND hwnd {};
    std::wstring class_name;
    std::wstring title;
    HWND owner {};
    bool visible { false };
    bool enabled { false };
    RECT rect {};
};
// Top-level windows, topmost first.
std::vector<WindowShown> windows();
HWND find_window(const std::wstring& class_name);

struct MenuBarButtonShown {
    int command {};
    std::wstring text;
    BYTE state {};
    BYTE style {};
    HMENU menu {};
};
// The buttons of the menu bar that belongs to `window` (by default the window in front).
std::vector<MenuBarButtonShown> menu_bar_buttons(HWND window = nullptr);
// The texts of the soft keys: the first two buttons of that bar.
std::vector<std::wstring> soft_keys(HWND window = nullptr);

// What the shell was asked and shows.
bool done_button_shown(HWND window);
DWORD full_screen_flags(HWND window);
int navigate_back_count();
std::vector<std::pair<HWND, DWORD>> sip_preferences();
void set_sip(bool up);
void make_sip_info_fail(bool fail);
// The next `count` SHCreateMenuBar calls fail.
void refuse_menu_bars(int count);
// Turns the screen (a new size), telling every window as the shell does.
void set_screen(int width, int height);
void set_foreground_other_app();
void send_close(HWND window);
HCURSOR current_cursor();
void set_double_click(UINT time_ms, int distance);
void set_hold_time(UINT ms);

}
