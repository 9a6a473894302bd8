/*
 * Runs a system edit window as a child of the form and keeps it and its control in step. Calls
 * from the control become window messages, while typing comes back as EN_CHANGE on the form
 * window, where ParentWatch picks it up and copy_text stores it and announces the change. Focus
 * and key messages arrive through the hook on the edit window itself and are handed to the form or
 * the control. An equality test in copy_text keeps the two directions from feeding each other.
 */
#include "gui/controls/ControlEditNativeImpl.h"

#include "base/Log.h"
#include "gui/controls/ControlEdit.h"
#include "gui/forms/Form.h"
#include "gui/forms/FormImpl.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"

#include <algorithm>

// The index is the digit, and each row starts with that digit.
const wchar_t* const keypad_letters[10] = {
    L"0+",
    L"1",
    L"2abcAĀĂĄǍÀÁÂÃÄÅǍBCÇĆĈĊČαβγабвг",
    L"3defDÐEÈÉÊËĒĔĖĘĚFδεζдежз",
    L"4ghiGĞĠĢHĤĦIÌÍÎÏĨĪĬĮİǏηθιийкл",
    L"5jklJĴKĶLĹĻĽĿŁκλμмноп",
    L"6mnoMNÑŃŅŇŊOÒÓÔÕÖŌŎŐƠǑǑØνξοрсту",
    L"7pqrsPQRŔŖŘSßŚŜŞŠπρςфхцч",
    L"8tuvTŢŤŦUÙÚÛÜŨŪŬŮŰŲǓǕǗǙǛVτυφшщъы",
    L"9wxyzWŴXYÝŶŸZŹŻŽχψωьэюя",
};

namespace {

constexpr WPARAM input_mode_numbers = 2;
constexpr WPARAM input_mode_text = 3;

unsigned long handle_number(HWND hwnd) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)); }

}

ControlEditNativeImpl::ControlEditNativeImpl(ControlEdit& control)
    : control(&control)
{
    // With this false, ControlEdit::on_char and on_key_down return at once, so a character typed
    // into the window is not inserted a second time by the skinned control.
    skinned_input = false;
    parent_watch.attach(form_window());
    HWND edit = CreateWindowExW(0, L"edit", nullptr, WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 100, 30,
        form_window(), nullptr, Application::instance()->get_instance_handle(), nullptr);
    // A failed creation leaves no window: every operation then fails quietly at the platform.
    if (edit)
        attach(edit);
    get_log() << L"ControlEditNativeImpl::ControlEditNativeImpl hwnd=" << handle_number(edit)
              << L" form_hwnd=" << handle_number(form_window()) << L"\n";
}

ControlEditNativeImpl::~ControlEditNativeImpl()
{
    // Destroyed in the destructor body, while the members and the hook base still exist, because
    // DestroyWindow sends messages before it returns.
    if (HWND edit = hwnd())
        DestroyWindow(edit);
}

void ControlEditNativeImpl::set_input_mode(const std::wstring& mode)
{
    // Any other mode name sends nothing, so the window stays in the mode it had.
    if (mode == L"TextDefault")
        SendMessageW(hwnd(), EM_SETINPUTMODE, 0, input_mode_text);
    else if (mode == L"Numbers")
        SendMessageW(hwnd(), EM_SETINPUTMODE, 0, input_mode_numbers);
}

// Setting the text makes the edit window raise EN_CHANGE, which leads back to copy_text. That ends
// there as long as the control already holds the same string.
void ControlEditNativeImpl::set_text(const std::wstring& text) { SetWindowTextW(hwnd(), text.c_str()); }

bool ControlEditNativeImpl::set_focus()
{
    SetFocus(hwnd());
    return true;
}

void ControlEditNativeImpl::set_selection(int anchor, int caret) { SendMessageW(hwnd(), EM_SETSEL, anchor, caret); }

void ControlEditNativeImpl::set_readonly(bool readonly) { SendMessageW(hwnd(), EM_SETREADONLY, readonly ? 1 : 0, 0); }

void ControlEditNativeImpl::show(bool visible) { ShowWindow(hwnd(), visible ? SW_SHOW : SW_HIDE); }

void ControlEditNativeImpl::focus_and_select()
{
    // SetFocus delivers WM_SETFOCUS before it returns, so on_set_focus has already run when the
    // whole text is selected.
    SetFocus(hwnd());
    SendMessageW(hwnd(), EM_SETSEL, 0, LPARAM(control->get_text().size()));
}

void ControlEditNativeImpl::focus_form() { control->form()->get_impl().set_focus_if_activated(); }

void ControlEditNativeImpl::set_position(Point position, Point size)
{
    SetWindowPos(hwnd(), nullptr, position.x, position.y, size.x, size.y,
        SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER);
}

LRESULT ControlEditNativeImpl::on_message(UINT message, WPARAM wparam, LPARAM, bool&)
{
    switch (message) {
    case WM_SETFOCUS:
        on_set_focus(reinterpret_cast<HWND>(wparam));
        break;
    case WM_KILLFOCUS:
        on_kill_focus(reinterpret_cast<HWND>(wparam));
        break;
    // Form-level keys (focus moves, default buttons) keep working while the window types.
    case WM_KEYDOWN:
        control->form()->on_key_down(translate_virtual_key(UINT(wparam)));
        break;
    case WM_KEYUP:
        control->form()->on_key_up(translate_virtual_key(UINT(wparam)));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT ControlEditNativeImpl::ParentWatch::on_message(UINT message, WPARAM wparam, LPARAM lparam, bool&)
{
    // Every edit on a form watches the same form window, so the handle in lparam decides whose
    // change this is. The test for a null hwnd() keeps a command without a control handle from
    // matching an edit that has no window.
    if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE && reinterpret_cast<HWND>(lparam) == edit.hwnd()
        && edit.hwnd())
        edit.copy_text();
    return 0;
}

HWND ControlEditNativeImpl::form_window() const { return control->form()->get_window(); }

bool ControlEditNativeImpl::belongs_to_form(HWND window) const
{
    // Only the form window and its direct children count. A null handle, which Windows passes when
    // no window of this thread is involved, does not.
    return window && (window == form_window() || GetParent(window) == form_window());
}

void ControlEditNativeImpl::on_set_focus(HWND previous)
{
    get_log() << L"ControlEditNativeImpl::WM_SETFOCUS hwnd=" << handle_number(hwnd()) << L" old_hwnd="
              << handle_number(previous) << L" par=" << handle_number(GetParent(previous)) << L"\n";
    // When focus comes from outside the form, the form is made active first, and only then does
    // the control take the focus.
    if (belongs_to_form(previous)) {
        get_log() << L"ControlEditNativeImpl::WM_SETFOCUS from us\n";
    } else {
        get_log() << L"ControlEditNativeImpl::WM_SETFOCUS from another app\n";
        control->form()->set_active(true);
    }
    control->take_focus();
}

void ControlEditNativeImpl::on_kill_focus(HWND next)
{
    get_log() << L"ControlEditNativeImpl::WM_KILLFOCUS hwnd=" << handle_number(hwnd()) << L" new_hwnd="
              << handle_number(next) << L" par=" << handle_number(GetParent(next)) << L"\n";
    get_log() << (belongs_to_form(next) ? L"ControlEditNativeImpl::WM_KILLFOCUS to us\n"
                                        : L"ControlEditNativeImpl::WM_KILLFOCUS to another app\n");
}

void ControlEditNativeImpl::copy_text()
{
    // The extra unit is for the terminator: for "abc" the buffer has 4 units, 3 are copied and the
    // string is cut to 3. An empty or failed read gives an empty string.
    const int units = GetWindowTextLengthW(hwnd()) + 1;
    std::wstring typed(size_t(units), L'\0');
    const int copied = GetWindowTextW(hwnd(), typed.data(), units);
    typed.resize(size_t(std::max(copied, 0)));
    if (typed == control->get_text())
        return;
    // Stored directly, so nothing is echoed back to the window and its selection stays the user's.
    control->store_native_text(typed);
    // Comes after the store, so a handler that reads get_text sees the new text.
    control->notify_text_changed();
    get_log() << L"ControlEditNativeImpl::on_en_change text=" << typed << L"\n";
}
