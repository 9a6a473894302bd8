#pragma once

#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlFrame.h"
#include "gui/forms/Form.h"
#include "gui/menus/ControlMenuMain.h"

#include <string>

// A skinned message box: the skin section shows the caption and the text and decides which answers
// exist; the answer is the id of the control that closed the form. GUI thread only.
class MessageForm : public Form {
public:
    MessageForm(Form& parent, Properties& properties, const std::wstring& caption, const std::wstring& text,
        const std::wstring& section);
    ~MessageForm() override;

    // Runs the form; the id of the control that closed it, empty when it was closed otherwise.
    std::wstring run();

    void on_click(Control* sender, const ClickInfo* info) override;

private:
    ControlMenuMain menu_main;
    ControlButton caption_button;
    ControlFrame text_frame;
    std::wstring result;
};
