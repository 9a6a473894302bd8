#pragma once

#include <vector>

class Properties;

// What a skin facade needs of a live form: the Properties it was built with, and its reload.
class LiveForm {
public:
    virtual ~LiveForm() = default;
    virtual Properties* form_properties() const = 0;
    virtual void reload() = 0;
};

// Every live form in order of construction: a form adds itself when it is built and removes itself
// when it is destroyed. GUI thread only.
std::vector<LiveForm*>& live_forms();
