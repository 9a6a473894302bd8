/*
 * Fills the About form and answers its buttons. The constructor reads the portal's name before it
 * first calls refresh_logo, because that name is the prefix of the skin keys for both logos and
 * for the logo's link. on_click uses the same prefix later to open the page.
 */
#include "player/FormAbout.h"

#include "base/Shell.h"
#include "base/StringTable.h"
#include "gui/graphics/BitmapRep.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"

namespace {

// Read as a file name: its folder is where the logos are.
const wchar_t* const logo_folder = L"%app_path%/fun/";

bool is_loaded(const Picture& picture) { return picture.bitmap() && picture.bitmap()->is_valid(); }

}

FormAbout::FormAbout(Form* owner, Properties& dialogs_skin, const std::wstring& form_name, const std::wstring& product)
    : Form(owner, dialogs_skin, form_name, nullptr)
    , product_line(this, L"frmProduct", SKIN_CONTROL)
    , logo(this, L"frmLOGO", SKIN_CONTROL)
    , logo_button(this, L"btnLOGO", SKIN_CONTROL)
    , maker_button(this, L"btnZarn", SKIN_CONTROL)
    , product_text(product)
{
    product_line.set_text(product_text);
    portal = StringTable(L"%app_path%/portal.txt").get(L"Portal", L"Zarn");
    refresh_logo();
    menu_main = std::make_unique<ControlMenuMain>(*this, L"MenuMain", SKIN_CONTROL);
    close_button = std::make_unique<ControlButton>(this, L"btnClose", SKIN_CONTROL);
    logo_button.set_focusable(false);
    maker_button.set_focusable(false);
    close_button->set_focusable(false);
    refresh_logo();
}

FormAbout::~FormAbout() = default;

void FormAbout::refresh_logo()
{
    const Properties& skin = *get_properties();
    // With the portal "Zarn" the keys are "Zarn_LOGO_S" and "Zarn_LOGO_M".
    const Picture small_logo(logo_folder, skin.translate_key(portal + L"_LOGO_S"), false);
    const Picture medium_logo(logo_folder, skin.translate_key(portal + L"_LOGO_M"), false);
    const Point room = logo.get_size();
    const Point medium_size = medium_logo.get_size();
    // Both sides must fit, and an exact fit counts: in a room of 100 by 40 a medium logo of 100 by
    // 41 gives way to the small one. The small one is not measured.
    const bool medium_fits = is_loaded(medium_logo) && medium_size.x <= room.x && medium_size.y <= room.y;
    const Picture& chosen = medium_fits ? medium_logo : small_logo;
    if (is_loaded(chosen)) {
        logo.set_picture(chosen);
    } else {
        // Without a picture the link button would stand beside an empty place, so both go.
        logo.set_visible(false);
        logo_button.set_visible(false);
    }
    // Here only the button is hidden; the logo itself stays.
    if (is_smartphone())
        logo_button.set_visible(false);
}

void FormAbout::on_click(Control* sender, const ClickInfo* info)
{
    if (sender == close_button.get())
        close();
    else if (sender == &logo_button)
        open_url(get_properties()->translate_key(portal + L"_LOGO_URL"));
    else if (sender == &maker_button)
        open_url(get_properties()->translate_key(L"Zarn_URL"));
    else
        Form::on_click(sender, info);
}
