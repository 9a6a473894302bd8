#pragma once
#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlFrame.h"
#include "gui/controls/ControlPicture.h"
#include "gui/forms/Form.h"
#include "gui/menus/ControlMenuMain.h"

#include <memory>
#include <string>

// The About form of the dialogs skin: the product line, the logo of the portal that
// "%app_path%/portal.txt" names (the medium one when it fits, else the small one), a logo button
// and a maker button that open their web pages, and a close button. GUI thread only.
class FormAbout : public Form {
public:
    FormAbout(Form* owner, Properties& dialogs_skin, const std::wstring& form_name, const std::wstring& product);

    void on_click(Control* sender, const ClickInfo* info) override;
    ~FormAbout() override;

private:
    void refresh_logo();

    ControlFrame product_line;
    ControlPicture logo;
    ControlButton logo_button;
    ControlButton maker_button;
    std::wstring product_text;
    std::wstring portal;
    // Made after the first logo refresh, so that the form's soft keys count in the second one.
    std::unique_ptr<ControlMenuMain> menu_main;
    std::unique_ptr<ControlButton> close_button;
};
