#pragma once

#include "gui/controls/ControlButtonBase.h"

// The skin button ("Auto.Button"): its behaviour comes from its action and the device, and is made
// again whenever what it depends on may have changed (focusability, a reload).
class ControlButton : public ControlButtonBase {
public:
    ControlButton(Container* owner, const std::wstring& id, ControlKind kind);

    void set_focusable(bool value) override;
    void reload() override;

private:
    void renew_behaviour();
};
