// The "edit" window class: one line of text with a selection, a caret of its own and the
// notifications its parent relies on (EN_CHANGE after every change of the text).
#include "host/user/HostMessages.h"
#include "host/user/Input.h"
#include "host/user/SystemClasses.h"
#include "host/user/WindowManager.h"

#include <algorithm>
#include <memory>

using namespace cehost::user;

namespace {

// anchor and caret are positions between characters, 0 being before the first. The selection lies
// between them in either order, as the caret may stand before the anchor; equal values mean no
// selection.
struct EditState {
    int anchor {};
    int caret {};
    int scroll {}; // pixels of text scrolled out at the left
    int input_mode {};
    bool focused { false };
};

// Shared, so that the state outlives a message whose notification destroys the window.
std::shared_ptr<EditState> state_of(HWND hwnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hwnd);
    return window ? std::static_pointer_cast<EditState>(window->class_state) : nullptr;
}

// Returns a copy, so callers work on the text without holding the lock.
std::wstring text_of(HWND hwnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hwnd);
    return window ? window->text : std::wstring();
}

// Replaces only the string. Repainting and EN_CHANGE are the caller's part.
void store_text(HWND hwnd, const std::wstring& text)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    if (Window* window = manager.find(hwnd))
        window->text = text;
}

DWORD style_of(HWND hwnd)
{
    return DWORD(GetWindowLongW(hwnd, GWL_STYLE));
}

// Sent, not posted: the parent runs before this returns and may read or change the text, or
// destroy the window.
void notify(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(WORD(GetWindowLongW(hwnd, GWL_ID)), code),
                     reinterpret_cast<LPARAM>(hwnd));
}

// A password shows one asterisk for each character, so anchor and caret fit the shown text as well
// as the real one.
std::wstring shown_text(HWND hwnd)
{
    std::wstring text = text_of(hwnd);
    if (style_of(hwnd) & ES_PASSWORD)
        std::fill(text.begin(), text.end(), L'*');
    return text;
}

// Measures the first `count` characters: with "abc" and 2 it gives the width of "ab".
int text_width(HDC dc, const std::wstring& text, int count)
{
    SIZE size {};
    GetTextExtentPoint32W(dc, text.c_str(), count, &size);
    return size.cx;
}

// With "hello", anchor 4 and caret 1, inserting "a" replaces "ell" and gives "hao" with the caret
// at 2. Text and caret are stored before EN_CHANGE goes out, so a parent that asks in its handler
// gets the new state.
void replace_selection(HWND hwnd, EditState& edit, const std::wstring& with)
{
    std::wstring text = text_of(hwnd);
    int from = std::min(edit.anchor, edit.caret), to = std::max(edit.anchor, edit.caret);
    text.replace(size_t(from), size_t(to - from), with);
    edit.anchor = edit.caret = from + int(with.size());
    store_text(hwnd, text);
    InvalidateRect(hwnd, nullptr, FALSE);
    notify(hwnd, EN_CHANGE);
}

// Deletes the selection, or the character before (or after) the caret.
void erase(HWND hwnd, EditState& edit, bool forward)
{
    int length = int(text_of(hwnd).size());
    if (edit.anchor == edit.caret) {
        if (forward ? edit.caret >= length : edit.caret <= 0)
            return;
        // The neighbouring character becomes the selection, which is then replaced by nothing. In
        // "abc" with the caret at 2, going backward sets the anchor to 1 and removes "b". At the
        // end of the text in the chosen direction nothing happens and no EN_CHANGE is sent.
        edit.anchor = forward ? edit.caret + 1 : edit.caret - 1;
    }
    replace_selection(hwnd, edit, L"");
}

// Draws from back to front: border, ground, the whole text in black, the selection over it in
// white on blue, and the caret last. It also updates edit.scroll, which position_at() relies on.
void paint(HWND hwnd, EditState& edit)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH selection = CreateSolidBrush(RGB(0, 0, 128));
    RECT inner = client;
    if (style_of(hwnd) & WS_BORDER) {
        // The whole area is filled black and the inside painted over in white, which leaves a
        // frame one pixel wide.
        FillRect(dc, &client, black);
        InflateRect(&inner, -1, -1);
    }
    FillRect(dc, &inner, white);
    std::wstring text = shown_text(hwnd);
    int from = std::min(edit.anchor, edit.caret), to = std::max(edit.anchor, edit.caret);
    // Keep the caret in view, scrolling the text sideways.
    int caret_x = text_width(dc, text, edit.caret);
    // Two pixels stay free on each side. With 100 pixels inside, room is 96; a caret at 130 sets
    // scroll to 34 and is drawn 98 pixels from the inner left edge. The minimum of 1 covers a
    // window narrower than its margins.
    int room = std::max<int>(inner.right - inner.left - 4, 1);
    if (caret_x - edit.scroll > room)
        edit.scroll = caret_x - room;
    if (caret_x < edit.scroll)
        edit.scroll = caret_x;
    int x0 = inner.left + 2 - edit.scroll;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // Reaches far past the right edge, so that the window cuts off long text and not this
    // rectangle.
    RECT line { x0, inner.top, inner.right + edit.scroll + 4096, inner.bottom };
    DrawTextW(dc, text.c_str(), int(text.size()), &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (from < to) {
        RECT sel { x0 + text_width(dc, text, from), inner.top + 2, x0 + text_width(dc, text, to), inner.bottom - 2 };
        FillRect(dc, &sel, selection);
        SetTextColor(dc, RGB(255, 255, 255));
        // The selected part is drawn a second time, since the fill has just covered its black
        // version.
        std::wstring part = text.substr(size_t(from), size_t(to - from));
        RECT at { sel.left, inner.top, sel.right + 4096, inner.bottom };
        DrawTextW(dc, part.c_str(), int(part.size()), &at, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (edit.focused) {
        RECT caret { x0 + caret_x, inner.top + 2, x0 + caret_x + 1, inner.bottom - 2 };
        FillRect(dc, &caret, black);
    }
    // The brushes are created for each paint, so without this every paint would leave three GDI
    // objects behind.
    DeleteObject(black);
    DeleteObject(white);
    DeleteObject(selection);
    EndPaint(hwnd, &ps);
}

// Turns a client x into a text position, the reverse of the drawing in paint(): the 3 is one pixel
// of border plus two of margin. The result is the last position whose text to the left fits within
// the target. With widths 0, 8 and 16, a target of 15 gives 1; left of the text it gives 0.
int position_at(HWND hwnd, EditState& edit, int x)
{
    std::wstring text = shown_text(hwnd);
    HDC dc = GetDC(hwnd);
    int target = x - 3 + edit.scroll, best = 0;
    for (int i = 0; i <= int(text.size()); ++i) {
        if (text_width(dc, text, i) <= target)
            best = i;
    }
    ReleaseDC(hwnd, dc);
    return best;
}

void move_caret(HWND hwnd, EditState& edit, int to, bool extend)
{
    int length = int(text_of(hwnd).size());
    // The clamp lets callers pass caret - 1 at the start or caret + 1 at the end without a test of
    // their own.
    edit.caret = std::clamp(to, 0, length);
    // Without extend the anchor follows the caret, which drops the selection.
    if (!extend)
        edit.anchor = edit.caret;
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool read_only(HWND hwnd)
{
    return (style_of(hwnd) & ES_READONLY) != 0;
}

// Shift keeps the anchor, so the movement keys extend the selection. Backspace is not handled
// here; it arrives as WM_CHAR.
LRESULT key_down(HWND hwnd, EditState& edit, WPARAM vk)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    int length = int(text_of(hwnd).size());
    switch (vk) {
    case VK_LEFT:
        move_caret(hwnd, edit, edit.caret - 1, shift);
        break;
    case VK_RIGHT:
        move_caret(hwnd, edit, edit.caret + 1, shift);
        break;
    case VK_HOME:
        move_caret(hwnd, edit, 0, shift);
        break;
    case VK_END:
        move_caret(hwnd, edit, length, shift);
        break;
    case VK_DELETE:
        if (!read_only(hwnd))
            erase(hwnd, edit, true);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The state is created here, and the message then goes on to the default case, where
    // DefWindowProcW stores the initial text.
    if (message == WM_NCCREATE) {
        auto& manager = wm();
        std::lock_guard guard(manager.lock);
        if (Window* window = manager.find(hwnd))
            window->class_state = std::make_shared<EditState>();
    }
    std::shared_ptr<EditState> edit = state_of(hwnd);
    if (!edit)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_SETTEXT: {
        // The text is stored first, then caret and anchor go back to 0, as the old positions could
        // lie beyond a shorter text.
        DefWindowProcW(hwnd, message, wparam, lparam);
        edit->anchor = edit->caret = 0;
        edit->scroll = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify(hwnd, EN_CHANGE);
        return TRUE;
    }
    case WM_PAINT:
        paint(hwnd, *edit);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because paint() fills the whole client area itself.
        return 1;
    case WM_SETFOCUS:
        edit->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        edit->focused = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        move_caret(hwnd, *edit, position_at(hwnd, *edit, GET_X_LPARAM(lparam)), (wparam & MK_SHIFT) != 0);
        // With the capture, the moves and the release still arrive when the stylus leaves the
        // window.
        SetCapture(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if ((wparam & MK_LBUTTON) && GetCapture() == hwnd)
            move_caret(hwnd, *edit, position_at(hwnd, *edit, GET_X_LPARAM(lparam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_KEYDOWN:
        return key_down(hwnd, *edit, wparam);
    case WM_CHAR: {
        wchar_t c = wchar_t(wparam);
        if (read_only(hwnd))
            return 0;
        // Backspace comes as character 8. Other control characters below 32, such as Tab and
        // Enter, are dropped.
        if (c == VK_BACK)
            erase(hwnd, *edit, false);
        else if (c >= 32)
            replace_selection(hwnd, *edit, std::wstring(1, c));
        return 0;
    }
    case WM_HOST_EDIT_BACK:
        if (!read_only(hwnd))
            erase(hwnd, *edit, false);
        return 0;
    case EM_GETSEL: {
        // Reported in ascending order, so the caller cannot tell at which end the caret is. The
        // pointers receive full values, the return value only 16 bits of each.
        DWORD from = DWORD(std::min(edit->anchor, edit->caret)), to = DWORD(std::max(edit->anchor, edit->caret));
        if (wparam)
            *reinterpret_cast<DWORD*>(wparam) = from;
        if (lparam)
            *reinterpret_cast<DWORD*>(lparam) = to;
        return MAKELRESULT(WORD(from), WORD(to));
    }
    case EM_SETSEL: {
        int length = int(text_of(hwnd).size());
        int anchor = int(LONG(wparam)), caret = int(LONG(lparam));
        // A negative start drops the selection and leaves the caret where it is.
        if (anchor < 0) {
            edit->anchor = edit->caret = std::clamp(edit->caret, 0, length);
        } else {
            edit->anchor = std::clamp(anchor, 0, length);
            // A negative end means the end of the text: 0 and -1 on five characters give anchor 0
            // and caret 5, everything selected.
            edit->caret = caret < 0 ? length : std::clamp(caret, 0, length);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case EM_REPLACESEL:
        // ES_READONLY is not tested, unlike for typed input: it holds back the user, not the
        // program. Null inserts nothing, which deletes the selection.
        replace_selection(hwnd, *edit, lparam ? reinterpret_cast<LPCWSTR>(lparam) : L"");
        return 0;
    case EM_SETREADONLY: {
        DWORD style = style_of(hwnd);
        SetWindowLongW(hwnd, GWL_STYLE, LONG(wparam ? style | ES_READONLY : style & ~ES_READONLY));
        return TRUE;
    }
    case EM_SETINPUTMODE:
        edit->input_mode = int(lparam);
        return TRUE;
    case WM_IME_COMPOSITION:
        // 0x800 is GCS_RESULTSTR, the finished text. It is taken from the queue, where the input
        // routing put it on retrieval, since the message's wParam carries only the first
        // character. It is copied so that the lock is released before EN_CHANGE goes out.
        if ((lparam & 0x800) && !read_only(hwnd)) {
            auto& manager = wm();
            std::wstring result;
            {
                std::lock_guard guard(manager.lock);
                result = manager.own_queue().ime_result;
            }
            replace_selection(hwnd, *edit, result);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

namespace cehost::user {

void register_edit_class()
{
    // No background brush is set, as edit_proc does its own erasing.
    WNDCLASSW wc {};
    wc.lpfnWndProc = edit_proc;
    wc.lpszClassName = L"edit";
    RegisterClassW(&wc);
}

}
