/*
 * Turns a tree of menu items into native menus and maps the chosen id back to an action and
 * handler. Ids are positions in the names table, handed out depth first, so a caller can reserve
 * low ids by filling the table beforehand. A handler table, when given, must start at the same
 * length.
 */
#include "gui/menus/PopupMenu.h"

#include "gui/forms/Form.h"
#include "gui/graphics/Point.h"
#include "gui/menus/MenuItem.h"

namespace {

// Values other than 1 and 2 count as left.
UINT horizontal_flag(int h_align)
{
    if (h_align == 1)
        return TPM_CENTERALIGN;
    return h_align == 2 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
}

UINT vertical_flag(int v_align)
{
    if (v_align == 1)
        return TPM_VCENTERALIGN;
    return v_align == 2 ? TPM_BOTTOMALIGN : TPM_TOPALIGN;
}

}

void append_menu_item(const MenuItem& item, HMENU menu, CommandNames& names, CommandHandlers* handlers, bool is_last)
{
    UINT flags = MF_STRING;
    if (!item.enabled)
        flags |= MF_GRAYED;
    if (item.checked)
        flags |= MF_CHECKED;
    std::wstring label = item.text;
    if (!item.shortcut_text.empty())
        label += L"\t" + item.shortcut_text;
    // Only items without children take an id: with three names in the table, the next command gets
    // id 3.
    if (item.children.empty()) {
        AppendMenuW(menu, flags, UINT_PTR(names.size()), label.c_str());
        names.push_back(item.action);
        if (handlers)
            handlers->push_back(item.handler);
    } else {
        // The submenu belongs to its parent once appended and is destroyed with it.
        HMENU submenu = CreatePopupMenu();
        append_menu_items(item.children, submenu, names, handlers);
        AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), label.c_str());
    }
    if (item.separator_after && !is_last)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void append_menu_items(const VBCollection& items, HMENU menu, CommandNames& names, CommandHandlers* handlers)
{
    const int n = items.size();
    for (int i = 0; i < n; ++i)
        append_menu_item(items[i], menu, names, handlers, i == n - 1);
}

std::wstring track_popup_menu(Form& form, const VBCollection& items, const Point& at, int h_align, int v_align,
    ControlListener** chosen_handler)
{
    // Id 0 is what a dismissed menu answers, so the first real command gets id 1.
    CommandNames names { std::wstring() };
    // Starts with one null entry to match names, so a dismissal yields a null handler by the same
    // lookup.
    CommandHandlers handlers { nullptr };
    HMENU menu = CreatePopupMenu();
    append_menu_items(items, menu, names, &handlers);
    POINT screen { at.x, at.y };
    ClientToScreen(form.get_window(), &screen);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending the form a command
    // message.
    const UINT flags = horizontal_flag(h_align) | vertical_flag(v_align) | TPM_RETURNCMD;
    auto id = size_t(UINT(TrackPopupMenuEx(menu, flags, screen.x, screen.y, form.get_window(), nullptr)));
    // The menu can go before the lookup, since the tables hold their own copies of the actions.
    DestroyMenu(menu);
    // An answer that names no item of this menu is taken as a dismissal.
    if (id >= names.size())
        id = 0;
    if (chosen_handler)
        *chosen_handler = handlers[id];
    return names[id];
}

std::wstring show_popup_menu(Form& form, const VBCollection& items, const Point& at, ControlListener** chosen_handler)
{
    return track_popup_menu(form, items, at, 0, 0, chosen_handler);
}
