// The form window's procedure: platform messages become calls on the form's Container handlers,
// its menu manager and its own virtual operations; WM_PAINT draws the form.
#include "gui/forms/FormImpl.h"

#include "base/Log.h"
#include "gui/controls/Control.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Canvas.h"
#include "gui/graphics/HDCSelector.h"
#include "gui/menus/MenuManager.h"
#include "gui/runtime/DeviceFacts.h"

#include <aygshell.h>
#include <imm.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT wm_settings_changed = WM_USER + 4;
constexpr COLORREF fresh_buffer_colour = 0x00FFFF00;
constexpr Color direct_fill_colour { 255, 0, 255, 255 };

Point point_from(LPARAM lparam)
{
    // The casts keep the sign: with the capture held, a point 5 pixels left of the window arrives
    // as 0xFFFB and must become -5, not 65531.
    return { short(LOWORD(lparam)), short(HIWORD(lparam)) };
}

unsigned long handle_number(HWND hwnd)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd));
}

void log_focus_change(const wchar_t* message, const wchar_t* other, HWND own, HWND other_window, const wchar_t* ours,
    const wchar_t* theirs)
{
    const HWND other_parent = GetParent(other_window);
    get_log() << message << L" hwnd=" << handle_number(own) << other << handle_number(other_window) << L" par="
              << handle_number(other_parent) << L"\n";
    // A window counts as ours only if this form's window is its direct parent or owner.
    get_log() << message << (other_parent == own ? ours : theirs);
}

}

LRESULT FormImpl::on_message(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on)
{
    return window_proc(message, wparam, lparam, pass_on);
}

// Branches that clear pass_on answer the message themselves; the others leave it as it came, so
// default handling can follow. An early return also skips the menu update at the end.
LRESULT FormImpl::window_proc(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on)
{
    // While the form is being built or torn down its window passes everything on.
    if (!form)
        return 0;
    LRESULT result = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        on_left_button_down(point_from(lparam));
        break;
    case WM_LBUTTONDBLCLK:
        // The second press of a double tap comes as this message instead of WM_LBUTTONDOWN, so it
        // skips the check for a hold.
        button_down(point_from(lparam), 0, true);
        break;
    case WM_LBUTTONUP:
        button_up(point_from(lparam), 0);
        break;
    case WM_MOUSEMOVE:
        form->on_mouse_move(point_from(lparam));
        break;
    case WM_CAPTURECHANGED:
        get_log() << L"WM_CAPTURECHANGED\n";
        // Also reached from inside button_up, whose ReleaseCapture sends this message before
        // returning.
        release_buttons();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A Pocket PC's keys come once, through WM_FORM_KEY.
        if (is_smartphone())
            form->on_key_down(translate_virtual_key(wparam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        form->on_key_up(translate_virtual_key(wparam));
        break;
    case WM_CHAR:
        // Codes below 32 are control characters such as Enter and Backspace; those keys reach the
        // form through on_key_down.
        if (is_smartphone() && LOWORD(wparam) >= 32)
            form->on_char(std::wstring(1, WCHAR(LOWORD(wparam))));
        break;
    case WM_FORM_KEY:
        if (!is_smartphone())
            on_form_key(wparam, lparam);
        break;
    case WM_IME_COMPOSITION:
        // Only finished text is taken; messages about a composition still in progress go on
        // unchanged.
        if (lparam & GCS_RESULTSTR) {
            on_ime_composition();
            return 1;
        }
        break;
    case WM_COMMAND:
        // The menu manager gets the command as well, even when an OK button has answered it.
        if (LOWORD(wparam) == IDOK)
            on_ok_command();
        if (menus)
            menus->on_command(*form, wparam, lparam);
        break;
    case WM_INITMENUPOPUP:
        if (menus)
            menus->on_init_menu_popup(*form, reinterpret_cast<HMENU>(wparam), lparam);
        break;
    case WM_HOTKEY:
        if (menus)
            menus->on_hotkey(*form, wparam, lparam);
        break;
    case WM_TIMER:
        form->on_timer(int(wparam));
        break;
    case WM_SIZE:
        // A minimised window reports no useful size, and laying out to it would squeeze the
        // controls.
        if (wparam != SIZE_MINIMIZED) {
            // Layout comes first, because reset_back_buffer marks the form's new size as dirty.
            form->layout({}, { LOWORD(lparam), HIWORD(lparam) });
            form->reset_back_buffer();
        }
        break;
    case WM_ACTIVATE:
        on_activate(wparam != 0, pass_on);
        break;
    case WM_SETFOCUS:
        if (is_smartphone())
            log_focus_change(L"WM_SETFOCUS", L" old_hwnd=", window(), reinterpret_cast<HWND>(wparam),
                L" from us\n", L" from another app\n");
        pass_on = false;
        return 0;
    case WM_KILLFOCUS:
        if (is_smartphone())
            log_focus_change(L"WM_KILLFOCUS", L" new_hwnd=", window(), reinterpret_cast<HWND>(wparam), L" to us\n",
                L" to another app\n");
        break;
    case WM_PAINT:
        paint();
        // BeginPaint has already validated the window, so the default procedure has nothing left
        // to paint.
        pass_on = false;
        break;
    case WM_ERASEBKGND:
        pass_on = false;
        // Claims the background is erased: each paint covers the client area, and a separate erase
        // would flash.
        return 1;
    case WM_CLOSE:
        on_close();
        // The default procedure would destroy the window; here it is only hidden, and FormImpl's
        // destructor destroys it.
        pass_on = false;
        return 0;
    case WM_WININICHANGE:
    case wm_settings_changed:
        if (wparam == SETTINGCHANGE_RESET || wparam == SPI_SETWORKAREA) {
            std::wstring command = L"#ScreenResolution#";
            // The controls hear of the changed screen before the window is placed, so placement
            // sees whatever they changed in response.
            form->on_command(command);
            form->update_position();
        } else if (wparam == SPI_SETSIPINFO) {
            // Showing or hiding the input panel changes the usable area, so the window is placed
            // again.
            form->update_position();
        }
        break;
    case WM_COPYDATA:
        // The sender learns whether its command line was taken, so it can start on its own if not.
        result = on_copy_data(reinterpret_cast<const COPYDATASTRUCT*>(lparam)) ? TRUE : FALSE;
        pass_on = false;
        break;
    case WM_COMMAND_LINE:
        on_command_line();
        break;
    default:
        break;
    }
    // Menus are rebuilt lazily, after the message that changed them.
    if (form && form->get_menu_main() && menus)
        menus->update(*form);
    return result;
}

void FormImpl::on_left_button_down(Point point)
{
    // The topmost control under the stylus decides whether a hold becomes a context press.
    if (form->has_gestures_at(point)) {
        SHRGINFO gesture {};
        gesture.cbSize = sizeof(gesture);
        gesture.hwndClient = window();
        gesture.ptDown = { point.x, point.y };
        // The result comes back as the return value, instead of a notification being sent to the
        // window.
        gesture.dwFlags = SHRG_RETURNCMD;
        if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
            // The hold has used up the stylus input, so press and release are delivered together
            // at the same point. The button state and the capture stay untouched, and no primary
            // press follows.
            form->on_context_down(point, false);
            form->on_context_up(point, false);
            return;
        }
    }
    button_down(point, 0, false);
}

void FormImpl::on_form_key(WPARAM wparam, LPARAM lparam)
{
    // The character is offered first; if no control takes it, the same message is tried as a plain
    // key. A zero lParam means the key has no character.
    if (lparam != 0 && form->on_char(std::wstring(1, WCHAR(LOWORD(lparam)))))
        return;
    form->on_key_down(translate_virtual_key(wparam));
}

void FormImpl::on_ime_composition()
{
    HIMC context = ImmGetContext(window());
    std::wstring text;
    // A failing context answers a negative length.
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        // The length is in bytes: 6 bytes make 3 wide characters.
        text.resize(size_t(bytes) / sizeof(WCHAR));
        const LONG copied =
            ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), DWORD(text.size() * sizeof(WCHAR)));
        // Cut to what was really copied; a failed second call leaves the text empty, and nothing
        // is passed on.
        text.resize(copied > 0 ? std::min(text.size(), size_t(copied) / sizeof(WCHAR)) : 0);
    }
    // Released before the form gets the text, so no handler runs while the context is held.
    ImmReleaseContext(window(), context);
    if (!text.empty())
        form->on_char(text);
}

void FormImpl::on_ok_command()
{
    get_log() << L"FormImpl::window_proc WM_COMMAND IDOK\n";
    // The first usable button in order of registration answers. The loop returns straight after
    // the click, which may unregister buttons and so change the list being walked.
    for (Control* button : ok_buttons) {
        if (!button->is_enabled() || !button->is_visible())
            continue;
        get_log() << L"Button found!!!\n";
        // A button given its own id as a command clicks itself at its centre.
        std::wstring id = button->get_id();
        button->on_command(id);
        return;
    }
}

void FormImpl::on_activate(bool activated, bool& pass_on)
{
    if (activated)
        form->on_activate();
    else
        form->on_deactivate();
    // A smartphone form stops here: its active state, position and menu bar are not changed by
    // activation.
    if (is_smartphone()) {
        // A native edit that takes the focus keeps it: the default procedure would take it back.
        if (activated && form->set_native_focus())
            pass_on = false;
        return;
    }
    if (!activated) {
        form->set_active(false);
        return;
    }
    form->set_active(true);
    // Placed again on each activation, which takes in a work area that changed while another
    // window was in front.
    form->update_position();
    // A full-screen form keeps its menu bar hidden.
    if (menus)
        menus->set_visible(*form, IsWindowVisible(window()) && !form->is_full_screen());
}

void FormImpl::on_close()
{
    get_log() << static_cast<unsigned long>(GetTickCount()) << L" WM_CLOSE received\n";
    // A closed form is hidden with its wake-up posted already; closing it again must not reach
    // the loop of the form behind it.
    if (closed || !form->can_close())
        return;
    // Set before the wake-up is posted, so the loop finds the form closed when it looks.
    closed = true;
    if (!form->get_parent())
        refuses_command_lines = true;
    const HWND parent = GetParent(window());
    // A posted message ends the loop's wait; a sent one would go straight to the window procedure
    // and wake nothing.
    PostMessageW(window(), WM_END_MODAL, 0, 0);
    // Done before hiding, since hiding the active window makes the system choose the next one
    // itself.
    if (parent)
        SetForegroundWindow(parent);
    ShowWindow(window(), SW_HIDE);
}

bool FormImpl::on_copy_data(const COPYDATASTRUCT* data)
{
    // Bytes from another process: taken only as whole wide characters from a real buffer.
    if (refuses_command_lines)
        return false;
    // The size must be a whole number of wide characters: 8 bytes give 4 characters, 7 are
    // refused.
    if (!data || data->dwData != 0 || !data->lpData || data->cbData == 0 || data->cbData % sizeof(WCHAR) != 0)
        return false;
    std::wstring command_line(data->cbData / sizeof(WCHAR), L'\0');
    // The sender's buffer is valid only while this message is handled, so the text has to be
    // copied now.
    std::memcpy(command_line.data(), data->lpData, data->cbData);
    pending_command_lines.push_back(std::move(command_line));
    // Posted, so the waiting sender gets its answer before the form acts on the command line.
    PostMessageW(window(), WM_COMMAND_LINE, 0, 0);
    return true;
}

void FormImpl::on_command_line()
{
    if (pending_command_lines.empty())
        return;
    // Newest first: each hand-over posted one WM_COMMAND_LINE, and each takes the last one queued.
    std::wstring command_line = std::move(pending_command_lines.back());
    // Removed before the form is called: its handler may run a message loop, and a nested
    // WM_COMMAND_LINE must find only the others.
    pending_command_lines.pop_back();
    form->on_other_instance_started(command_line);
}

void FormImpl::paint()
{
    PAINTSTRUCT paint_struct {};
    // Painting goes by the form's own dirty state, not by the rectangle reported here.
    HDC dc = BeginPaint(window(), &paint_struct);
    RECT client {};
    GetClientRect(window(), &client);
    if (flicker)
        paint_direct(dc, client);
    else
        paint_buffered(dc, client);
    EndPaint(window(), &paint_struct);
}

void FormImpl::paint_direct(HDC dc, const RECT& client)
{
    // The painted rectangle always covers the whole client area.
    const Point from = point_min(dirty_at, { client.left, client.top });
    const Point to = point_max(dirty_at + dirty_extent, { client.right, client.bottom });
    Canvas canvas(dc, from, to - from);
    canvas.fill(from, to - from, direct_fill_colour);
    paint_form(canvas, from, to - from);
    // The whole area has been drawn in one go, so the separate parts are simply dropped.
    dirty_parts.clear();
    dirty_extent = {};
}

void FormImpl::paint_buffered(HDC dc, const RECT& client)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    bool fresh = false;
    if (!back_buffer) {
        back_buffer = CreateCompatibleBitmap(dc, width, height);
        // A new bitmap holds nothing of the form, so the whole form replaces whatever was marked
        // dirty.
        dirty_at = {};
        dirty_extent = form->get_size();
        dirty_parts.clear();
        fresh = true;
    }
    HDCSelector buffer(dc, back_buffer);
    // Leaves the dirty state as it is, so the next paint still knows what to draw.
    if (!buffer.get())
        return;
    if (fresh) {
        const RECT whole { 0, 0, width, height };
        HBRUSH brush = CreateSolidBrush(fresh_buffer_colour);
        FillRect(buffer.get(), &whole, brush);
        DeleteObject(brush);
    }
    if (dirty_extent != Point {}) {
        // Too many parts, or a new buffer: the bounding rectangle serves as the only part.
        if (dirty_parts.empty())
            dirty_parts.push_back({ dirty_at, dirty_extent });
        // Painting a control must not invalidate the form, as that would change the list this loop
        // walks.
        for (const DirtyPart& part : dirty_parts) {
            Canvas canvas(buffer.get(), part.origin, part.size);
            paint_form(canvas, part.origin, part.size);
        }
        dirty_parts.clear();
        dirty_extent = {};
    }
    // The whole buffer goes to the screen every time, also when nothing was dirty.
    BitBlt(dc, client.left, client.top, width, height, buffer.get(), 0, 0, SRCCOPY);
}

void FormImpl::paint_form(Canvas& canvas, Point origin, Point size)
{
    // Drawn from (0, 0) at the form's full size whichever part is painted, so the picture lines up
    // between parts; the controls then go on top.
    form->get_background().draw(canvas, {}, form->get_size());
    form->paint(canvas, origin, size);
}
