#pragma once

#include <windows.h>

#include <vector>

class Form;
class LiveForm;

// Dispatches one message. On a Pocket PC a key and the character TranslateMessage made of it go
// to the focus window together, as one WM_FORM_KEY.
void pump_message(MSG& msg);

// Runs the form's window until the form is closed or WM_QUIT arrives. Only the form's own close
// ends the loop, so a loop nested inside it (a message box, a menu, another form) cannot end it by
// taking the wake-up message meant for it.
void run_modal_loop(Form& form);

// While a form with a parent runs, every other live form is disabled; afterwards they are enabled
// again and the parent comes to the front.
class ModalDisabler {
public:
    explicit ModalDisabler(Form& modal);
    ~ModalDisabler();
    ModalDisabler(const ModalDisabler&) = delete;
    ModalDisabler& operator=(const ModalDisabler&) = delete;

private:
    std::vector<LiveForm*> disabled;
    Form& modal;
};
