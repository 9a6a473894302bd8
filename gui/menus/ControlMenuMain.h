#pragma once

#include "gui/controls/Control.h"

#include <string>

// Marks its form as one with menus: while it is registered as the form's main menu, changes of the
// form's menu entries reach the window's menu bar. Never focused, painted or hit.
class ControlMenuMain : public Control {
public:
    // A second main menu on one form is fatal.
    ControlMenuMain(Form& form, const std::wstring& id, ControlKind kind);
    ~ControlMenuMain() override;

    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    bool hit_test(Point point) override;

private:
    Form& owner_form;
};
