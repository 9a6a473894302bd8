#pragma once

#include <windows.h>

#include <vector>

class Properties;

// What the layers below the forms need of a live form: the Properties it was built with, its
// reload, and its native window.
class LiveForm {
public:
    virtual ~LiveForm() = default;
    virtual Properties* form_properties() const = 0;
    virtual void reload() = 0;
    virtual HWND form_window() const = 0;
};

// Every live form in order of construction (Form::get_forms): a form adds itself when it is built
// and removes itself when it is destroyed. GUI thread only.
std::vector<LiveForm*>& live_forms();
