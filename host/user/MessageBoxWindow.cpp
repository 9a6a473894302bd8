// The message box as a window: class "#32770", titled with its caption and owned by the window
// it was given, which it disables while it runs its own modal loop.
#include "host/user/Display.h"
#include "host/user/MessageBoxHost.h"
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

constexpr int margin = 8;
constexpr int button_height = 24;
constexpr int button_width = 56;

struct BoxButton {
    int id {};
    const wchar_t* label {};
    RECT rect {};
};

// State of one open box, shared between run_message_box_window and box_proc through the window's
// class_state. An answer of 0 means the box is still open; setting any other value ends the modal
// loop at its next check.
struct BoxState {
    std::wstring text;
    std::vector<BoxButton> buttons;
    int cancel_id { IDOK };
    int answer {};
    int caption_height { 20 };
};

// Null until run_message_box_window has attached the state, so messages that arrive during
// creation take the default path in box_proc. The lock covers the lookup only; the runner's own
// shared_ptr keeps the state alive while the loop runs.
BoxState* box_of(HWND hwnd)
{
    auto& manager = wm();
    std::lock_guard guard(manager.lock);
    Window* window = manager.find(hwnd);
    return window ? static_cast<BoxState*>(window->class_state.get()) : nullptr;
}

void paint(HWND hwnd, BoxState& box)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    paint_framed_box(dc, client);
    RECT caption { 1, 1, client.right - 1, box.caption_height };
    fill(dc, caption, RGB(16, 42, 106));
    SetBkMode(dc, TRANSPARENT);
    WCHAR title[260];
    int n = GetWindowTextW(hwnd, title, 260);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT title_area = caption;
    title_area.left += 4;
    DrawTextW(dc, title, n, &title_area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SetTextColor(dc, RGB(0, 0, 0));
    // The text gets what lies between the caption and the button row, with a margin above it and
    // on both sides.
    RECT text { margin, box.caption_height + margin, client.right - margin, client.bottom - button_height - 2 * margin };
    DrawTextW(dc, box.text.c_str(), int(box.text.size()), &text, DT_LEFT | DT_WORDBREAK);
    for (auto& button : box.buttons) {
        fill(dc, button.rect, RGB(0, 0, 0));
        RECT face = button.rect;
        InflateRect(&face, -1, -1);
        fill(dc, face, RGB(224, 224, 224));
        DrawTextW(dc, button.label, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(hwnd, &ps);
}

bool is_button(const BoxState& box, int id)
{
    return std::any_of(box.buttons.begin(), box.buttons.end(), [&](const BoxButton& b) { return b.id == id; });
}

LRESULT CALLBACK box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    BoxState* box = box_of(hwnd);
    if (!box)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint(hwnd, *box);
        return 0;
    // The box acts when the stylus lifts, not when it lands. A release outside every button leaves
    // the answer at 0, and the box stays open.
    case WM_LBUTTONUP: {
        POINT pt { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        for (auto& button : box->buttons)
            if (PtInRect(&button.rect, pt))
                box->answer = button.id;
        return 0;
    }
    case WM_KEYDOWN:
        // Return takes the first button, so the order in which add_buttons lists them matters.
        if (wparam == VK_RETURN)
            box->answer = box->buttons.front().id;
        else if (wparam == VK_ESCAPE)
            box->answer = box->cancel_id;
        return 0;
    case WM_COMMAND:
        // Commands with an id the box does not offer are dropped, so the caller only gets an
        // answer that is among the buttons.
        if (is_button(*box, LOWORD(wparam)))
            box->answer = LOWORD(wparam);
        return 0;
    case WM_CLOSE:
        box->answer = box->cancel_id;
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

// The low four bits of the type select the button set. cancel_id is what Escape, WM_CLOSE and a
// quit answer with: for MB_YESNO that is IDNO.
void add_buttons(BoxState& box, UINT type)
{
    switch (type & 0xF) {
    case MB_OKCANCEL:
        box.buttons = { { IDOK, L"OK" }, { IDCANCEL, L"Cancel" } };
        box.cancel_id = IDCANCEL;
        break;
    case MB_YESNO:
        box.buttons = { { IDYES, L"Yes" }, { IDNO, L"No" } };
        box.cancel_id = IDNO;
        break;
    default:
        box.buttons = { { IDOK, L"OK" } };
        box.cancel_id = IDOK;
        break;
    }
}

}

namespace cehost::user {

void register_message_box_class()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = box_proc;
    wc.lpszClassName = L"#32770";
    RegisterClassW(&wc);
}

// The decision whether anyone can answer comes first, under the lock, so a false from there leaves
// no window and no disabled owner behind.
bool run_message_box_window(HWND owner, const std::wstring& caption, const std::wstring& text, UINT type,
                            int& answer)
{
    auto& manager = wm();
    auto& responders = Responders::instance();
    {
        std::lock_guard guard(manager.lock);
        if (responders.message_box_answers.empty() && !responders.keep_open && !Display::instance().attended())
            return false;
        // A child window given as owner is replaced by its top-level window, which is the one to
        // disable; a dead handle leaves the box without an owner.
        owner = manager.find_live(owner) ? manager.top_level_of(owner) : nullptr;
    }
    register_system_classes();
    auto box = std::make_shared<BoxState>();
    box->text = text;
    add_buttons(*box, type);

    SIZE screen = screen_size();
    int width = screen.cx - 2 * margin;
    HDC dc = GetDC(nullptr);
    // Measured at the same width that paint later wraps to, so the line breaks agree. A text 30
    // pixels high gives a box of 20 + 30 + 24 + 32 = 106, cut to the screen's height.
    RECT measure { 0, 0, width - 2 * margin, 0 };
    DrawTextW(dc, text.c_str(), int(text.size()), &measure, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
    ReleaseDC(nullptr, dc);
    int height = std::min<int>(screen.cy, box->caption_height + measure.bottom + button_height + 4 * margin);
    int x = margin, y = std::max<int>(0, (screen.cy - height) / 2);
    // The row is centred without a margin after its last button. Two buttons take 2 * 64 - 8 = 120
    // pixels; in a box 224 wide they start at 52 and 116.
    int total = int(box->buttons.size()) * (button_width + margin) - margin;
    int left = (width - total) / 2;
    for (auto& button : box->buttons) {
        button.rect = RECT { left, height - margin - button_height, left + button_width, height - margin };
        left += button_width + margin;
    }
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"#32770", caption.c_str(), WS_POPUP, x, y, width, height, owner,
                                nullptr, nullptr, nullptr);
    if (!hwnd)
        return false;
    {
        // The state must be attached before the window is shown, or the first WM_PAINT would find
        // no box to draw.
        std::lock_guard guard(manager.lock);
        manager.find(hwnd)->class_state = box;
    }
    // Remembered so that an owner that was already disabled is not enabled when the box closes.
    bool disabled_owner = owner && IsWindowEnabled(owner);
    if (disabled_owner)
        EnableWindow(owner, FALSE);
    ReleaseCapture();
    ShowWindow(hwnd, SW_SHOW);
    // Takes one queued answer per box, and only once the thread's messages have run dry, so the
    // box has had its turn to paint.
    auto on_idle = [&] {
        std::lock_guard guard(manager.lock);
        if (responders.message_box_answers.empty())
            return false;
        box->answer = responders.message_box_answers.front();
        responders.message_box_answers.pop_front();
        return true;
    };
    bool ended = run_host_modal_loop([&] { return box->answer != 0; }, on_idle);
    // The owner is enabled before the box is destroyed, the order Win32 asks of modal windows, so
    // that it can become active again.
    if (disabled_owner)
        EnableWindow(owner, TRUE);
    DestroyWindow(hwnd);
    // A loop ended by WM_QUIT has no choice to report, so the caller gets the cancel answer.
    answer = ended ? box->answer : box->cancel_id;
    return true;
}

}
