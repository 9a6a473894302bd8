/*
 * Ties four button roles to the form and its window: two copy the button's text into the window
 * title, one posts a close request, and one keeps the button registered with the form as an OK
 * button for as long as the behaviour lives. The captions set the title on construction and again
 * from on_text_changed, so the window starts out with the button's text.
 */
#include "gui/controls/ControlButtonImplPocket.h"

#include "base/Log.h"
#include "gui/controls/ControlButtonBase.h"
#include "gui/forms/Form.h"
#include "gui/forms/FormImpl.h"

#include <cstdint>

namespace {

HWND form_window(const ControlButtonBase& button)
{
    return button.form()->get_window();
}

void set_title_and_tell_the_shell(HWND window, const std::wstring& text)
{
    get_log() << L"Setting gext of hwnd=" << static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window))
              << L" to {" << text << L"\n";
    SetWindowTextW(window, text.c_str());
    // Comes after the title is set, so the new text is in place when the shell gets to the
    // message.
    PostMessageW(FindWindowW(L"tray", L"tray"), WM_USER, 4, 0);
}

}

ControlButtonImplCaptionPocket::ControlButtonImplCaptionPocket(ControlButtonBase& button)
    : ControlButtonImpl(button, false, false)
{
    SetWindowTextW(form_window(owner), owner.get_text().c_str());
}

void ControlButtonImplCaptionPocket::on_text_changed(const std::wstring& text)
{
    SetWindowTextW(form_window(owner), text.c_str());
}

ControlButtonImplCaptionSmartphone::ControlButtonImplCaptionSmartphone(ControlButtonBase& button)
    : ControlButtonImpl(button, false, false)
{
    set_title_and_tell_the_shell(form_window(owner), owner.get_text());
}

void ControlButtonImplCaptionSmartphone::on_text_changed(const std::wstring& text)
{
    set_title_and_tell_the_shell(form_window(owner), text);
}

ControlButtonImplClosePocket::ControlButtonImplClosePocket(ControlButtonBase& button)
    : ControlButtonImpl(button, true, true)
{
}

void ControlButtonImplClosePocket::on_click(const ClickInfo&)
{
    get_log() << L"ControlButtonImplClosePocket WM_CLOSE sent\n";
    // Posted, not sent: the click finishes before the form window handles the close.
    PostMessageW(form_window(owner), WM_CLOSE, 0, 0);
}

ControlButtonImplOKPocket::ControlButtonImplOKPocket(ControlButtonBase& button, bool solid)
    : ControlButtonImpl(button, solid, solid)
{
    get_log() << L"ControlButtonImplOKPocket solid=" << solid << L"\n";
    owner.form()->get_impl().register_button_ok(owner);
}

ControlButtonImplOKPocket::~ControlButtonImplOKPocket()
{
    // The form is reached through the button, so the behaviour must be destroyed while its button
    // still has a form.
    owner.form()->get_impl().unregister_button_ok(owner);
}
