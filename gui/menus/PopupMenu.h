#pragma once

#include "gui/controls/Forward.h"

#include <windows.h>

#include <string>
#include <vector>

class VBCollection;

// The command table of a native menu: the position of an entry is the command id under which the
// menu reports the item. The handlers are optional for a build.
using CommandNames = std::vector<std::wstring>;
using CommandHandlers = std::vector<ControlListener*>;

// Appends one item to a native menu: a command takes the next id of the table, an item with
// children becomes a submenu filled the same way. A separator follows when the item asks for one
// and is not the last of its collection.
void append_menu_item(const MenuItem& item, HMENU menu, CommandNames& names, CommandHandlers* handlers, bool is_last);
void append_menu_items(const VBCollection& items, HMENU menu, CommandNames& names, CommandHandlers* handlers);

// Shows the items as a popup menu at a point of the form's client area, aligned by h_align (0 left,
// 1 centre, 2 right) and v_align (0 top, 1 centre, 2 bottom), and returns the chosen item's action,
// or an empty action (and a null handler) when the user dismissed it. Returns only after the user
// chose or dismissed; raises nothing itself.
std::wstring track_popup_menu(Form& form, const VBCollection& items, const Point& at, int h_align, int v_align,
    ControlListener** chosen_handler);
// The menu's top-left corner at the point.
std::wstring show_popup_menu(Form& form, const VBCollection& items, const Point& at, ControlListener** chosen_handler);
