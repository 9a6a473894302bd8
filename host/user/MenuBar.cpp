// The shell's menu bar window. Its buttons are a toolbar model that the program edits with the
// toolbar messages; a press sends WM_COMMAND to the window it belongs to, or opens its menu.
#include "host/user/MenuBar.h"

#include "host/user/DeviceProfile.h"
#include "host/user/HostMessages.h"
#include "host/user/ShellDrawing.h"
#include "host/user/ShellState.h"
#include "host/user/SystemClasses.h"
#include "host/user/WindowOperations.h"
#include "host/user/WindowManager.h"

#include <aygshell.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>

using namespace cehost::user;

namespace {

// Windows of this class carry a MenuBarState in class_state; the lookups below compare the class
// name before they cast, so no other class may use the name.
constexpr const wchar_t* bar_class = L"menu_worker";
constexpr COLORREF bar_colour = RGB(16, 42, 106);

// The lock covers only the lookup; the returned shared_ptr keeps the state alive after it, even if
// the bar is destroyed while a message is being handled. Null for any other window, and also for a
// bar still inside CreateWindowExW, whose state create_menu_bar attaches afterwards.
std::shared_ptr<MenuBarState> shared_state(HWND bar)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(bar);
    if (!window || window->window_class->name != bar_class)
        return nullptr;
    return std::static_pointer_cast<MenuBarState>(window->class_state);
}

// True where the bar is split into two halves, one per soft key; otherwise buttons are packed from
// the left at their own widths.
bool soft_key_layout()
{
    auto& device = DeviceProfile::instance();
    return device.smartphone || device.os_major >= 5;
}

bool has_sip_button()
{
    return !DeviceProfile::instance().smartphone;
}

// Gives one rectangle per button under the button's own index. Painting, hit testing and menu
// placement all use it, so they agree on where a button is. An empty rectangle means the button is
// not shown.
std::vector<RECT> layout(HWND bar, const MenuBarState& state)
{
    RECT client {};
    GetClientRect(bar, &client);
    // The input panel button is a square at the right end, as wide as the bar is high, and the
    // other buttons stop short of it.
    int right = has_sip_button() ? client.right - client.bottom : client.right;
    std::vector<RECT> rects(state.buttons.size());
    if (soft_key_layout()) {
        int key = 0;
        for (size_t i = 0; i < state.buttons.size(); ++i) {
            // Separators and whatever follows the second real button keep their zeroed rectangle,
            // which paint skips and PtInRect does not hit.
            if (state.buttons[i].style & TBSTYLE_SEP || key > 1)
                continue;
            // On a client area of 240 by 26 with the panel button, right is 214, so the keys span
            // 0 to 107 and 107 to 214.
            rects[i] = RECT { key * right / 2, 0, (key + 1) * right / 2, client.bottom };
            ++key;
        }
        return rects;
    }
    HDC dc = GetDC(bar);
    int x = 0;
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const ToolbarButton& b = state.buttons[i];
        int width = 6;
        if (!(b.style & TBSTYLE_SEP)) {
            SIZE text {};
            GetTextExtentPoint32W(dc, b.text.c_str(), int(b.text.size()), &text);
            bool arrow = (b.style & TBSTYLE_DROPDOWN) && !(b.style & TBSTYLE_NO_DROPDOWN_ARROW);
            // A button is at least as wide as the bar is high. At height 26, a label 30 wide
            // without an image takes 42, or 52 with a menu arrow, while an empty label gets 26
            // rather than 12.
            width = std::max<int>(client.bottom,
                                  text.cx + 12 + (b.image >= 0 ? state.image_size + 4 : 0) + (arrow ? 10 : 0));
        }
        // Only the right edge is clipped, not x, so a button starting at or beyond the limit ends
        // up with left >= right and counts as empty.
        rects[i] = RECT { x, 0, std::min(x + width, right), client.bottom };
        x += width;
    }
    ReleaseDC(bar, dc);
    return rects;
}

// Image numbers run on from one strip to the next: with strips of 4 and 3 images, number 5 is the
// second image of the second strip. A number past the last strip draws nothing.
void draw_image(HDC dc, const MenuBarState& state, int image, int x, int y)
{
    int first = 0;
    for (auto& [bitmap, count] : state.image_strips) {
        if (image < first + count) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, bitmap);
            BitBlt(dc, x, y, state.image_size, state.image_size, source, (image - first) * state.image_size, 0, SRCCOPY);
            // The strip has to be deselected before its DC is deleted, as a bitmap can be selected
            // into only one DC at a time.
            SelectObject(source, old);
            DeleteDC(source);
            return;
        }
        first += count;
    }
}

// Fills the whole background itself, which is why bar_proc answers WM_ERASEBKGND with 1.
void paint(HWND bar, MenuBarState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT client {};
    GetClientRect(bar, &client);
    fill(dc, client, bar_colour);
    SetBkMode(dc, TRANSPARENT);
    auto rects = layout(bar, state);
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const ToolbarButton& b = state.buttons[i];
        RECT r = rects[i];
        if (IsRectEmpty(&r))
            continue;
        if (b.style & TBSTYLE_SEP) {
            fill(dc, RECT { r.left + 2, r.top + 4, r.left + 3, r.bottom - 4 }, RGB(128, 128, 160));
            continue;
        }
        if (int(i) == state.pressed)
            fill(dc, r, RGB(60, 90, 170));
        bool enabled = (b.state & TBSTATE_ENABLED) != 0;
        SetTextColor(dc, enabled ? RGB(255, 255, 255) : RGB(150, 150, 170));
        RECT text = r;
        // Negative numbers such as I_IMAGENONE mean no image, and the label then keeps the full
        // width.
        if (b.image >= 0) {
            draw_image(dc, state, b.image, r.left + 4, (r.bottom - state.image_size) / 2);
            text.left += state.image_size + 4;
        }
        UINT align = soft_key_layout() ? (i == 0 ? DT_LEFT : DT_RIGHT) : DT_CENTER;
        InflateRect(&text, -4, 0);
        if ((b.style & TBSTYLE_DROPDOWN) && !(b.style & TBSTYLE_NO_DROPDOWN_ARROW))
            text.right -= 10;
        DrawTextW(dc, b.text.c_str(), int(b.text.size()), &text, align | DT_VCENTER | DT_SINGLELINE);
        if ((b.style & TBSTYLE_DROPDOWN) && !(b.style & TBSTYLE_NO_DROPDOWN_ARROW)) {
            int cx = r.right - 6, cy = r.bottom / 2;
            // Three rows of 1, 3 and 5 pixels centred on cx form a triangle pointing up, the way
            // the menu opens.
            for (int row = 0; row < 3; ++row)
                fill(dc, RECT { cx - row, cy - 1 + row, cx + row + 1, cy + row }, RGB(255, 255, 255));
        }
    }
    if (has_sip_button()) {
        // The square is the one layout leaves free and WM_LBUTTONUP tests; the inset below narrows
        // only the drawing, not the area that reacts.
        RECT sip { client.right - client.bottom, 0, client.right, client.bottom };
        InflateRect(&sip, -4, -6);
        fill(dc, sip, DeviceProfile::instance().sip_up ? RGB(255, 255, 255) : RGB(170, 170, 200));
    }
    EndPaint(bar, &ps);
}

// Carries out a button for both the stylus and WM_HOST_PRESS_BUTTON. The messages to the form are
// sent, not posted, so its handlers run in the middle of this function and can change or destroy
// the bar.
void press(HWND bar, int index)
{
    auto state = shared_state(bar);
    if (!state || index < 0 || size_t(index) >= state->buttons.size())
        return;
    // A copy, because the form's handlers may insert or delete buttons and so invalidate a
    // reference into the vector.
    ToolbarButton button = state->buttons[size_t(index)];
    HWND form = state->form;
    if ((button.style & TBSTYLE_SEP) || !(button.state & TBSTATE_ENABLED))
        return;
    // The bar follows its form: nothing for a form that is disabled (a modal child is open) or hidden.
    if (!IsWindowEnabled(form) || !IsWindowVisible(form))
        return;
    if (!(button.style & TBSTYLE_DROPDOWN)) {
        SendMessageW(form, WM_COMMAND, MAKEWPARAM(WORD(button.command), 0), 0);
        return;
    }
    // A drop-down button keeps its menu handle in data.
    auto menu = reinterpret_cast<HMENU>(button.data);
    // Sent before the menu is shown so that the form can fill or update it. The low word of lparam
    // carries the button's command.
    SendMessageW(form, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(WORD(button.command), 0));
    // The form may rebuild its bar while it fills the menu; a button that went with it opens nothing.
    if (!IsWindow(bar) || size_t(index) >= state->buttons.size() ||
        state->buttons[size_t(index)].command != button.command)
        return;
    // Measured only now, since the form may have changed labels or buttons while handling the
    // message above.
    auto rects = layout(bar, *state);
    RECT r = rects[size_t(index)];
    POINT at { index == 0 || !soft_key_layout() ? r.left : r.right, 0 };
    ClientToScreen(bar, &at);
    UINT align = at.x == r.left ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
    // The right soft key's menu is anchored at the button's right edge and extends to the left:
    // for a button from 107 to 214 the anchor is 214. With y at the bar's top and TPM_BOTTOMALIGN,
    // the menu stands above the bar.
    if (soft_key_layout() && index > 0) {
        POINT right { r.right, 0 };
        ClientToScreen(bar, &right);
        at = right;
        align = TPM_RIGHTALIGN;
    }
    // TPM_RETURNCMD makes the call return the chosen command instead of notifying the form, so the
    // WM_COMMAND is sent here; 0 means that nothing was chosen.
    UINT chosen = UINT(TrackPopupMenuEx(menu, align | TPM_BOTTOMALIGN | TPM_RETURNCMD, at.x, at.y, form, nullptr));
    if (chosen)
        SendMessageW(form, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
}

// The first match wins. Separators are passed over because their command number may equal that of
// a real button.
int index_of_command(const MenuBarState& state, int command)
{
    for (size_t i = 0; i < state.buttons.size(); ++i)
        if (state.buttons[i].command == command && !(state.buttons[i].style & TBSTYLE_SEP))
            return int(i);
    return -1;
}

// Changes only the fields named in dwMask. The button is found by its old command before
// TBIF_COMMAND replaces it, so later messages must use the new one.
LRESULT set_button_info(HWND bar, MenuBarState& state, int command, const TBBUTTONINFOW* info)
{
    int index = info ? index_of_command(state, command) : -1;
    if (index < 0)
        return FALSE;
    ToolbarButton& b = state.buttons[size_t(index)];
    if (info->dwMask & TBIF_COMMAND)
        b.command = info->idCommand;
    if (info->dwMask & TBIF_STATE)
        b.state = info->fsState;
    if (info->dwMask & TBIF_STYLE)
        b.style = info->fsStyle;
    if (info->dwMask & TBIF_IMAGE)
        b.image = info->iImage;
    if (info->dwMask & TBIF_LPARAM)
        b.data = info->lParam;
    if (info->dwMask & TBIF_TEXT)
        b.text = info->pszText ? std::wstring(info->pszText) : std::wstring();
    InvalidateRect(bar, nullptr, FALSE);
    return TRUE;
}

// The plain fields are filled whatever dwMask says; only the text depends on it and on a usable
// buffer. Returns the button's index, or -1 for an unknown command or null info.
LRESULT get_button_info(MenuBarState& state, int command, TBBUTTONINFOW* info)
{
    int index = info ? index_of_command(state, command) : -1;
    if (index < 0)
        return -1;
    const ToolbarButton& b = state.buttons[size_t(index)];
    info->idCommand = b.command;
    info->fsState = b.state;
    info->fsStyle = b.style;
    info->iImage = b.image;
    info->lParam = b.data;
    if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
        // One place is kept for the terminator: "Menu" with cchText 4 comes back as "Men".
        size_t n = std::min<size_t>(b.text.size(), size_t(info->cchText - 1));
        std::copy_n(b.text.data(), n, info->pszText);
        info->pszText[n] = 0;
    }
    return index;
}

// The flag is flipped before the broadcast, so a window that reads the profile in response sees
// the new state.
void toggle_sip()
{
    auto& device = DeviceProfile::instance();
    device.sip_up = !device.sip_up;
    shell_broadcast(WM_WININICHANGE, SPI_SETSIPINFO, 0);
}

LRESULT CALLBACK bar_proc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Held for the whole message, because press can lead to the bar's destruction while the code
    // below still uses the state.
    auto state = shared_state(bar);
    if (!state)
        return DefWindowProcW(bar, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint(bar, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN: {
        POINT pt { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        auto rects = layout(bar, *state);
        // Stays -1 when the stylus lands on no button, the input panel square included, as the
        // rectangles end before it.
        state->pressed = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], pt))
                state->pressed = int(i);
        // With the capture, the release arrives here even if the stylus has left the bar, so the
        // highlight can be removed.
        SetCapture(bar);
        InvalidateRect(bar, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT pt { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        int pressed = state->pressed;
        // The press is ended and the capture released before anything is carried out, since press
        // may send messages or run a menu.
        state->pressed = -1;
        if (GetCapture() == bar)
            ReleaseCapture();
        InvalidateRect(bar, nullptr, FALSE);
        RECT client;
        GetClientRect(bar, &client);
        if (has_sip_button() && pt.x >= client.right - client.bottom && PtInRect(&client, pt)) {
            toggle_sip();
            return 0;
        }
        // The bar may have been rebuilt since the press.
        auto rects = layout(bar, *state);
        // The release must fall on the button that was pressed; sliding off it cancels the press.
        if (pressed >= 0 && size_t(pressed) < rects.size() && PtInRect(&rects[size_t(pressed)], pt))
            press(bar, pressed);
        return 0;
    }
    case WM_HOST_PRESS_BUTTON:
        press(bar, int(wparam));
        return 0;
    case TB_BUTTONCOUNT:
        return LRESULT(state->buttons.size());
    case TB_DELETEBUTTON:
        if (wparam >= state->buttons.size())
            return FALSE;
        state->buttons.erase(state->buttons.begin() + long(wparam));
        InvalidateRect(bar, nullptr, FALSE);
        return TRUE;
    case TB_INSERTBUTTONW: {
        auto* b = reinterpret_cast<const TBBUTTON*>(lparam);
        if (!b)
            return FALSE;
        // The text starts empty and is copied into the button's own string below, so the caller's
        // buffer need not outlive the message.
        ToolbarButton button { b->iBitmap, b->idCommand, b->fsState, b->fsStyle, b->dwData, {} };
        // The label is a pointer to text; small values are string-pool indexes, which this bar
        // does not keep.
        if (b->iString && !IS_INTRESOURCE(b->iString))
            button.text = reinterpret_cast<LPCWSTR>(b->iString);
        // A position past the end appends: 5 on a bar of two buttons inserts at 2.
        size_t at = std::min<size_t>(wparam, state->buttons.size());
        state->buttons.insert(state->buttons.begin() + long(at), button);
        InvalidateRect(bar, nullptr, FALSE);
        return TRUE;
    }
    case TB_SETBUTTONINFOW:
        return set_button_info(bar, *state, int(wparam), reinterpret_cast<const TBBUTTONINFOW*>(lparam));
    case TB_GETBUTTONINFOW:
        return get_button_info(*state, int(wparam), reinterpret_cast<TBBUTTONINFOW*>(lparam));
    case TB_COMMANDTOINDEX:
        return index_of_command(*state, int(wparam));
    case SHCMBM_OVERRIDEKEY:
        if (wparam == VK_TBACK) {
            WORD mask = LOWORD(lparam), value = HIWORD(lparam);
            // The low word selects which flags change and the high word gives their values. With
            // flags 3, mask 1 and value 0, the result is 2.
            state->back_flags = WORD((state->back_flags & ~mask) | (value & mask));
        }
        return TRUE;
    case SHCMBM_GETSUBMENU: {
        int index = index_of_command(*state, int(lparam));
        // For a drop-down button data is the menu handle; an unknown command gives 0.
        return index < 0 ? 0 : LRESULT(state->buttons[size_t(index)].data);
    }
    default:
        return DefWindowProcW(bar, message, wparam, lparam);
    }
}

void add(MenuBarState& state, int command, BYTE style, const wchar_t* text, DWORD_PTR data = 0)
{
    state.buttons.push_back(ToolbarButton { I_IMAGENONE, command, TBSTATE_ENABLED, style, data, text });
}

// The descriptions the program names: its placeholder bars and the system's soft-key bar.
bool describe(MenuBarState& state, UINT id)
{
    if (id >= 117 && id <= 121) {
        add(state, 40011, TBSTYLE_AUTOSIZE, L"Empty");
        return true;
    }
    if (id >= 1117 && id <= 1121) {
        // The handle travels in the button's data, where press and SHCMBM_GETSUBMENU pick it up.
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 40002, L"New");
        add(state, 40000, TBSTYLE_AUTOSIZE, L"");
        add(state, 40001, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, L"Menu", reinterpret_cast<DWORD_PTR>(menu));
        return true;
    }
    if (id == 18100) {
        add(state, 18201, TBSTYLE_AUTOSIZE, L"");
        add(state, 18200, TBSTYLE_AUTOSIZE, L"");
        return true;
    }
    return false;
}

}

namespace cehost::user {

void register_menu_bar_class()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = bar_proc;
    wc.lpszClassName = bar_class;
    RegisterClassW(&wc);
}

HWND create_menu_bar(HWND form, HINSTANCE, UINT resource_id)
{
    auto state = std::make_shared<MenuBarState>();
    state->form = form;
    // An unknown description is refused before any window exists, so failure here leaves no bar
    // behind.
    if (!IsWindow(form) || !describe(*state, resource_id))
        return nullptr;
    register_system_classes();
    auto& device = DeviceProfile::instance();
    SIZE screen = device.screen();
    int b = device.bar_height();
    // Placed along the bottom edge: on a 240 by 320 screen with a bar height of 26 it starts at y
    // 294. It has no owner window; companion_of ties it to its form instead.
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, bar_class, L"", WS_POPUP, 0, screen.cy - b, screen.cx, b, nullptr,
                               nullptr, nullptr, nullptr);
    if (!bar)
        return nullptr;
    {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        Window* window = manager.find(bar);
        // Until this assignment bar_proc finds no state and leaves messages to DefWindowProcW, so
        // the bar must not be shown earlier.
        window->class_state = state;
        window->companion_of = form;
    }
    raise(form);
    // SW_SHOWNA shows the bar without activating it, which leaves the form active.
    ShowWindow(bar, SW_SHOWNA);
    return bar;
}

// Returns the first live bar in z_order whose companion is the form, or null when it has none.
HWND menu_bar_of(HWND form)
{
    auto& manager = wm();
    for (HWND top : manager.z_order)
        if (Window* w = manager.find_live(top); w && w->companion_of == form && w->window_class->name == bar_class)
            return top;
    return nullptr;
}

HWND menu_bar_owner(HWND bar)
{
    Window* w = wm().find_live(bar);
    return w && w->window_class->name == bar_class ? w->companion_of : nullptr;
}

// The raw pointer does not keep the state alive, so it may be used only while the caller holds the
// lock; shared_state is the variant for longer use.
MenuBarState* menu_bar_state(HWND bar)
{
    Window* w = wm().find_live(bar);
    return w && w->window_class->name == bar_class ? static_cast<MenuBarState*>(w->class_state.get()) : nullptr;
}

// Counts without separators, as layout does: for button, separator, button, key 1 is index 2.
int soft_key_button(const MenuBarState& bar, int key)
{
    int seen = 0;
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        if (bar.buttons[i].style & TBSTYLE_SEP)
            continue;
        if (seen++ == key)
            return int(i);
    }
    return -1;
}

}
