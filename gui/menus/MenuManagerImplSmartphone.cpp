/*
 * Labels the two soft keys from the form's entries and turns key presses into actions. invalidate
 * marks the labels stale, and update creates the bar when needed and sets them. on_command
 * composes the pressed key's item afresh, then either calls its handler or shows its children as a
 * popup. Back takes a separate path through on_hotkey, where a press decides whether the matching
 * release leaves the program, so the two must arrive in that order.
 */
#include "gui/menus/MenuManagerImplSmartphone.h"

#include "base/Log.h"
#include "base/Text.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Point.h"
#include "gui/menus/MenuBarButton.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/PopupMenu.h"
#include "gui/runtime/DeviceFacts.h"

#include <commctrl.h>

namespace {

constexpr UINT soft_key_bar = 18100;
// The left key has the higher id of the two.
constexpr int left_key = 18201;
constexpr int right_key = 18200;

bool focus_is_native_edit()
{
    // The buffer holds nine characters and the terminator. A longer class name is cut to nine, so
    // it cannot be mistaken for the four or seven compared below. Without a focused window the
    // length is 0 and the answer is false.
    WCHAR name[10] {};
    const int length = GetClassNameW(GetFocus(), name, 10);
    if (length <= 0)
        return false;
    const std::wstring class_name = to_upper(std::wstring(name, size_t(length)));
    return class_name == L"EDIT" || class_name == L"CAPEDIT";
}

}

MenuManagerImplSmartphone::~MenuManagerImplSmartphone()
{
    if (menu_bar_info.hwndMB)
        DestroyWindow(menu_bar_info.hwndMB);
}

void MenuManagerImplSmartphone::build(Form& form)
{
    if (menu_bar_info.hwndMB || !IsWindowVisible(form.get_window()))
        return;
    menu_bar_info.cbSize = sizeof(menu_bar_info);
    menu_bar_info.hwndParent = form.get_window();
    menu_bar_info.nToolBarId = soft_key_bar;
    // Loaded as data only: the bar's resources are read from it and none of its code runs.
    menu_bar_info.hInstRes = LoadLibraryExW(L"tapres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const bool created = SHCreateMenuBar(&menu_bar_info);
    // The bar keeps nothing of the library once it exists.
    if (menu_bar_info.hInstRes)
        FreeLibrary(menu_bar_info.hInstRes);
    if (!created) {
        // A null handle is what makes the next update try again.
        menu_bar_info.hwndMB = nullptr;
        return;
    }
    set_menu_bar_button(menu_bar_info.hwndMB, left_key, TBSTATE_INDETERMINATE, L"");
    set_menu_bar_button(menu_bar_info.hwndMB, right_key, TBSTATE_INDETERMINATE, L"");
    // Back no longer acts on its own: its press and its release come to the form as WM_HOTKEY.
    SendMessageW(menu_bar_info.hwndMB, SHCMBM_OVERRIDEKEY, VK_TBACK,
        MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
}

void MenuManagerImplSmartphone::update(Form& form)
{
    if (!dirty)
        return;
    build(form);
    // Without a bar the rebuild waits for the next update.
    if (!menu_bar_info.hwndMB)
        return;
    dirty = false;
    MenuItem left(L"#FakeIdSoft1#", L"");
    MenuItem right(L"#FakeIdSoft2#", L"");
    form.menu_entries.build_left_soft_key(left);
    form.menu_entries.build_right_soft_key(right);
    // Both keys are shown enabled whatever their items say; on_command checks the enabled flag of
    // an item without children.
    set_menu_bar_button(menu_bar_info.hwndMB, left_key, TBSTATE_ENABLED, left.text);
    set_menu_bar_button(menu_bar_info.hwndMB, right_key, TBSTATE_ENABLED, right.text);
}

void MenuManagerImplSmartphone::on_command(Form& form, WPARAM id, LPARAM)
{
    if (id != WPARAM(left_key) && id != WPARAM(right_key))
        return;
    const bool left = id == WPARAM(left_key);
    // Composed at the press, so the key does what the entries say now.
    MenuItem root(L"#FakeId#", L"");
    if (left)
        form.menu_entries.build_left_soft_key(root);
    else
        form.menu_entries.build_right_soft_key(root);
    if (root.children.empty()) {
        if (root.handler && root.enabled)
            root.handler->on_command(root.action);
        return;
    }
    Point origin;
    Point size;
    get_work_area(origin, size, true);
    // The popup hangs from the key's own corner, with its bottom edge one pixel below the work
    // area's height. For a work area of 240 by 268, left opens at (0, 269) aligned left and right
    // at (240, 269) aligned right.
    const Point at { left ? 0 : size.x, size.y + 1 };
    ControlListener* handler = nullptr;
    std::wstring action = track_popup_menu(form, root.children, at, left ? 0 : 2, 2, &handler);
    if (handler && !action.empty())
        handler->on_command(action);
}

// Nothing to fill: on_command builds the whole popup before showing it.
void MenuManagerImplSmartphone::on_init_menu_popup(Form&, HMENU, LPARAM) { }

void MenuManagerImplSmartphone::on_hotkey(Form& form, WPARAM wparam, LPARAM lparam)
{
    if (HIWORD(lparam) != VK_TBACK)
        return;
    // Press and release are both passed on, so the edit field sees a complete keystroke.
    if (focus_is_native_edit()) {
        SHSendBackToFocusWindow(WM_HOTKEY, wparam, lparam);
        return;
    }
    if (LOWORD(lparam) & MOD_KEYUP) {
        form.on_key_up(KEY_ESCAPE);
        form.on_key_up(KEY_BACKSPACE);
        // Cleared before navigating, so one unhandled press goes back once.
        if (want_to_go_back) {
            want_to_go_back = false;
            get_log() << L"SHSendBackToFocusWindow\n";
            SHNavigateBack();
        }
        return;
    }
    // Both calls are made before either result is tested, so the form gets a press for each of the
    // two releases sent later. A form with a parent never arms the way back.
    const bool escape_handled = form.on_key_down(KEY_ESCAPE);
    const bool back_handled = form.on_key_down(KEY_BACKSPACE);
    if (!escape_handled && !back_handled && !form.get_parent()) {
        get_log() << L"want_to_go_back = true\n";
        want_to_go_back = true;
    }
}

void MenuManagerImplSmartphone::invalidate()
{
    dirty = true;
}

void MenuManagerImplSmartphone::set_visible(Form&, bool visible)
{
    if (visible)
        dirty = true;
    if (menu_bar_info.hwndMB)
        ShowWindow(menu_bar_info.hwndMB, visible ? SW_SHOW : SW_HIDE);
}
