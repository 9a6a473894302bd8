/*
 * Registers itself as its form's main menu for exactly its own lifetime, and overrides painting
 * and hit testing to do nothing.
 */
#include "gui/menus/ControlMenuMain.h"

#include "gui/forms/Form.h"

ControlMenuMain::ControlMenuMain(Form& form, const std::wstring& id, ControlKind kind)
    : Control(&form, id, kind)
    , owner_form(form)
{
    set_focusable(false);
    owner_form.register_menu_main(*this);
}

ControlMenuMain::~ControlMenuMain()
{
    owner_form.unregister_menu_main(*this);
}

void ControlMenuMain::paint(Canvas&, Point, Point) { }

bool ControlMenuMain::hit_test(Point) { return false; }
