#pragma once

#include "gui/controls/ControlKind.h"
#include "gui/controls/Forward.h"

#include <string>

// The control of a skin kind ("Auto.Button", "Auto.Frame", "Auto.Picture", "Auto.Panel"), made in
// the owner and registered there; null for a kind it does not know.
Control* create_auto_control(const std::wstring& kind_text, Container* owner, const std::wstring& name, ControlKind kind);
