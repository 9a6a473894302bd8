#pragma once

#include "gui/graphics/Color.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Picture.h"

#include <string>

class Control;

// One visual state of a button: the picture over the whole control, the font and colour of its
// text. The skin keeps pictures, fonts and colours apart, so one key names all three.
struct StateAppearance {
    StateAppearance() = default;
    // The control's properties under the key; a missing one takes the fallback's value (or the
    // default, without a fallback).
    StateAppearance(const Control& control, const std::wstring& key, const StateAppearance* fallback);

    // Declared so that the font is released before the picture.
    Picture picture;
    Font font;
    Color colour;
};

// The six states of a button, read under a key prefix (empty for buttons, "Checked" for the check
// box's checked set), each missing property falling back along Normal <- NormalFocus, Pressed,
// Highlighted, Disabled and Highlighted <- HighlightedFocus.
struct ButtonAppearances {
    enum State : int { NORMAL, NORMAL_FOCUS, PRESSED, HIGHLIGHTED, HIGHLIGHTED_FOCUS, DISABLED, STATE_COUNT };

    ButtonAppearances() = default;
    ButtonAppearances(const Control& control, const std::wstring& prefix);

    const StateAppearance& operator[](State state) const { return states[state]; }

    StateAppearance states[STATE_COUNT];
};
