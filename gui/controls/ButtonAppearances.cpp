/*
 * Builds a button's look state by state from the control's skin properties. Picture, font and
 * colour fall back separately, so a state may have its own picture and still use the font of its
 * fallback state.
 */
#include "gui/controls/ButtonAppearances.h"

#include "gui/controls/Control.h"

StateAppearance::StateAppearance(const Control& control, const std::wstring& key, const StateAppearance* fallback)
{
    const StateAppearance defaults;
    const StateAppearance& base = fallback ? *fallback : defaults;
    picture = control.property_picture(key, base.picture);
    font = control.property_font(key, base.font);
    colour = control.property_colour(key, base.colour);
}

ButtonAppearances::ButtonAppearances(const Control& control, const std::wstring& prefix)
{
    // Read in this order so that each fallback is complete when it is used.
    struct Row {
        State state;
        const wchar_t* suffix;
        int fallback;
    };
    static const Row rows[STATE_COUNT] = {
        { NORMAL, L"Normal", -1 },
        { NORMAL_FOCUS, L"NormalFocus", NORMAL },
        { PRESSED, L"Pressed", NORMAL },
        { HIGHLIGHTED, L"Highlighted", NORMAL },
        { HIGHLIGHTED_FOCUS, L"HighlightedFocus", HIGHLIGHTED },
        { DISABLED, L"Disabled", NORMAL },
    };
    // With the prefix "Checked", the fifth row reads "CheckedHighlightedFocus" and falls back to
    // the HIGHLIGHTED state filled one row earlier.
    for (const Row& row : rows)
        states[row.state] = StateAppearance(control, prefix + row.suffix, row.fallback < 0 ? nullptr : &states[row.fallback]);
}
