/*
 * Turns a click into an answer: on_click stores the sender's id and closes the form, and run
 * returns the stored id once do_modal is over.
 */
#include "gui/forms/MessageForm.h"

MessageForm::MessageForm(Form& parent, Properties& properties, const std::wstring& caption, const std::wstring& text,
    const std::wstring& section)
    : Form(&parent, properties, section, nullptr)
    , menu_main(*this, L"MenuMain", SKIN_CONTROL)
    , caption_button(this, L"btnCaption", SKIN_CONTROL)
    , text_frame(this, L"frmText", SKIN_CONTROL)
{
    caption_button.set_focusable(false);
    caption_button.set_text(caption);
    text_frame.set_text(text);
}

MessageForm::~MessageForm() = default;

std::wstring MessageForm::run()
{
    do_modal();
    return result;
}

void MessageForm::on_click(Control* sender, const ClickInfo*)
{
    // A click on the caption is no answer, so the form stays open.
    if (sender == &caption_button)
        return;
    result = sender->get_id();
    close();
}
