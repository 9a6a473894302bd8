#pragma once

#include "gui/controls/ControlButtonImpl.h"

#include <string>

// A caption button on a Pocket PC: its text is the form window's title, and it is not drawn.
class ControlButtonImplCaptionPocket : public ControlButtonImpl {
public:
    explicit ControlButtonImplCaptionPocket(ControlButtonBase& button);

    void on_text_changed(const std::wstring& text) override;
};

// A caption button on a Smartphone: the title as on a Pocket PC, and the shell is told to redraw
// its title bar.
class ControlButtonImplCaptionSmartphone : public ControlButtonImpl {
public:
    explicit ControlButtonImplCaptionSmartphone(ControlButtonBase& button);

    void on_text_changed(const std::wstring& text) override;
};

// A Pocket PC close button: a click asks the form window to close.
class ControlButtonImplClosePocket : public ControlButtonImpl {
public:
    explicit ControlButtonImplClosePocket(ControlButtonBase& button);

    void on_click(const ClickInfo& info) override;
};

// One of the form's OK buttons, which the shell's Done button clicks; a solid one is also shown and
// focusable on the form.
class ControlButtonImplOKPocket : public ControlButtonImpl {
public:
    ControlButtonImplOKPocket(ControlButtonBase& button, bool solid);
    ~ControlButtonImplOKPocket() override;
};
