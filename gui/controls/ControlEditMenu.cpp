// The edit control's Cut/Copy/Paste/Delete/Select All menu, opened by a held press or the context key.
#include "gui/controls/ControlEdit.h"

#include "gui/menus/MenuItem.h"
#include "gui/menus/PopupMenu.h"

#include <algorithm>

void ControlEdit::show_context_menu(Point point)
{
    // The enabled flags carry the rules: a readonly field offers neither Cut, Paste nor Delete,
    // and a password field offers neither Cut nor Copy. The branches after the menu act on the
    // chosen key without testing readonly or password_char again.
    const int length = int(text.size());
    const bool selection = anchor != caret;
    // Anchor and caret may stand in either order, so the ends are compared sorted. With "abcd",
    // anchor 4 and caret 0 count as everything and Select All is disabled; anchor 1 and caret 4
    // leave it enabled.
    const bool everything = std::min(anchor, caret) == 0 && std::max(anchor, caret) == length;
    auto item = [this](const wchar_t* key, const wchar_t* default_text, bool enabled) {
        MenuItem made(key, translate(key, default_text));
        made.enabled = enabled;
        return made;
    };
    VBCollection items;
    items.append(item(L"menuCut", L"Cut", selection && !readonly && !password_char));
    items.append(item(L"menuCopy", L"Copy", selection && !password_char));
    items.append(item(L"menuPaste", L"Paste", !readonly));
    MenuItem erase = item(L"menuDelete", L"Delete", selection && !readonly);
    erase.separator_after = true;
    items.append(erase);
    items.append(item(L"menuSelectAll", L"Select All", length > 0 && !everything));

    const std::wstring chosen = show_popup_menu(*form(), items, point, nullptr);
    if (chosen == L"menuCut") {
        copy();
        delete_selection();
    } else if (chosen == L"menuCopy") {
        copy();
    } else if (chosen == L"menuPaste") {
        paste();
    } else if (chosen == L"menuDelete") {
        delete_selection();
    } else if (chosen == L"menuSelectAll") {
        set_selection(0, length);
    }
}
