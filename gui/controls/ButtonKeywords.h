#pragma once

#include <string>

struct NamedValue;

// The values of the skin key "Action": the role a button plays on its form.
enum ButtonActionValue : int {
    NOTHING = 0,
    CAPTION = 1,
    BORDER_LEFT = 2,
    BORDER_RIGHT = 3,
    BORDER_BOTTOM = 4,
    BORDER_TOP = 5,
    CORNER_BOTTOM_LEFT = 6,
    CORNER_BOTTOM_RIGHT = 7,
    CORNER_TOP_LEFT = 8,
    CORNER_TOP_RIGHT = 9,
    BUTTON_CLOSE = 10,
    BUTTON_MINIMIZE = 11,
    BUTTON_MAXIMIZE = 12,
    BUTTON_SYSMENU = 13,
    BUTTON_OK = 14,
    BUTTON_CANCEL = 15,
    BUTTON_YES = 16,
    BUTTON_NO_MENU = 17,
    BUTTON_SIMPLE_OK = 18,
};

// "LEFT", "CENTER", "RIGHT" (0 to 2), then the end row.
extern const NamedValue HAlignment[];
// "TOP", "VCENTER", "BOTTOM" (0 to 2), then the end row.
extern const NamedValue VAlignment[];
// "NOTHING" to "BUTTON_SIMPLE_OK", the values above, then the end row.
extern const NamedValue ButtonAction[];

// Stores the value of the first row whose name equals the whole text, case-sensitively, and
// answers true; leaves the target alone and answers false when no row does.
bool parse_keyword(const std::wstring& text, const NamedValue* table, int& target);
