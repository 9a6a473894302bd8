/*
 * Holds the word tables for alignments and button actions, and the search that turns a word into
 * its number. The tables share one row layout and end in a row with a null name, so parse_keyword
 * can walk any of them without knowing its length.
 */
#include "gui/controls/ButtonKeywords.h"

#include "base/NamedValue.h"

#include <cstring>

const NamedValue HAlignment[] = {
    { 0, "LEFT", nullptr },
    { 1, "CENTER", nullptr },
    { 2, "RIGHT", nullptr },
    { 0, nullptr, nullptr },
};

const NamedValue VAlignment[] = {
    { 0, "TOP", nullptr },
    { 1, "VCENTER", nullptr },
    { 2, "BOTTOM", nullptr },
    { 0, nullptr, nullptr },
};

const NamedValue ButtonAction[] = {
    { NOTHING, "NOTHING", nullptr },
    { CAPTION, "CAPTION", nullptr },
    { BORDER_LEFT, "BORDER_LEFT", nullptr },
    { BORDER_RIGHT, "BORDER_RIGHT", nullptr },
    { BORDER_BOTTOM, "BORDER_BOTTOM", nullptr },
    { BORDER_TOP, "BORDER_TOP", nullptr },
    { CORNER_BOTTOM_LEFT, "CORNER_BOTTOM_LEFT", nullptr },
    { CORNER_BOTTOM_RIGHT, "CORNER_BOTTOM_RIGHT", nullptr },
    { CORNER_TOP_LEFT, "CORNER_TOP_LEFT", nullptr },
    { CORNER_TOP_RIGHT, "CORNER_TOP_RIGHT", nullptr },
    { BUTTON_CLOSE, "BUTTON_CLOSE", nullptr },
    { BUTTON_MINIMIZE, "BUTTON_MINIMIZE", nullptr },
    { BUTTON_MAXIMIZE, "BUTTON_MAXIMIZE", nullptr },
    { BUTTON_SYSMENU, "BUTTON_SYSMENU", nullptr },
    { BUTTON_OK, "BUTTON_OK", nullptr },
    { BUTTON_CANCEL, "BUTTON_CANCEL", nullptr },
    { BUTTON_YES, "BUTTON_YES", nullptr },
    { BUTTON_NO_MENU, "BUTTON_NO_MENU", nullptr },
    { BUTTON_SIMPLE_OK, "BUTTON_SIMPLE_OK", nullptr },
    { 0, nullptr, nullptr },
};

namespace {

// The lengths are compared first, so a longer text that merely begins with the name fails: "LEFTX"
// has 5 units against 4.
bool names_row(const std::wstring& text, const char* name)
{
    const size_t length = std::strlen(name);
    if (text.size() != length)
        return false;
    // Going through unsigned char keeps a name byte above 127 from being sign-extended into a
    // different wide character.
    for (size_t i = 0; i < length; ++i)
        if (text[i] != static_cast<wchar_t>(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

bool parse_keyword(const std::wstring& text, const NamedValue* table, int& target)
{
    // Only the null name can end the walk, since the end row's value 0 is also the value of
    // "LEFT".
    for (const NamedValue* row = table; row->name; ++row) {
        if (names_row(text, row->name)) {
            target = row->value;
            return true;
        }
    }
    return false;
}
