#include "gui/forms/ModalLoop.h"

#include "gui/forms/Form.h"
#include "gui/forms/FormImpl.h"
#include "gui/menus/MenuManager.h"
#include "gui/runtime/DeviceFacts.h"

#include <algorithm>
#include <optional>

namespace {

LPARAM form_key_character(WPARAM character)
{
    return character < 32 ? 0 : LPARAM(character);
}

}

void pump_message(MSG& msg)
{
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    // On a Smartphone keys reach the form through WM_KEYDOWN and WM_CHAR directly.
    if (msg.message == WM_END_MODAL || is_smartphone())
        return;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        MSG character {};
        const bool found = PeekMessageW(&character, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
        SendMessageW(msg.hwnd, WM_FORM_KEY, msg.wParam, found ? form_key_character(character.wParam) : 0);
    } else if (msg.message == WM_CHAR) {
        SendMessageW(msg.hwnd, WM_FORM_KEY, msg.wParam, form_key_character(msg.wParam));
    }
}

void run_modal_loop(Form& form)
{
    FormImpl& impl = form.get_impl();
    {
        std::optional<ModalDisabler> disabler;
        if (form.get_parent())
            disabler.emplace(form);
        if (form.get_menu_main() && impl.menu_manager())
            impl.menu_manager()->update(form);
        // The form's own closed flag ends the loop, tested before every wait and after every
        // dispatch: WM_END_MODAL only wakes the loop, so the one a nested loop dispatches is lost
        // harmlessly and none can end an outer loop.
        MSG msg {};
        while (!impl.is_closed() && GetMessageW(&msg, nullptr, 0, 0) > 0)
            pump_message(msg);
    }
    impl.clear_closed();
}

ModalDisabler::ModalDisabler(Form& modal) : modal(modal)
{
    for (LiveForm* form : Form::get_forms()) {
        if (form == &modal || !IsWindowEnabled(form->form_window()))
            continue;
        disabled.push_back(form);
        EnableWindow(form->form_window(), FALSE);
    }
}

ModalDisabler::~ModalDisabler()
{
    const std::vector<LiveForm*>& live = Form::get_forms();
    for (LiveForm* form : disabled) {
        if (std::find(live.begin(), live.end(), form) != live.end())
            EnableWindow(form->form_window(), TRUE);
    }
    Form* parent = modal.get_parent();
    if (parent && IsWindowVisible(parent->get_window()))
        parent->get_impl().bring_to_front();
    disabled.clear();
}
