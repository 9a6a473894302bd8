/*
 * Changes one button of a menu bar with a single toolbar message.
 */
#include "gui/menus/MenuBarButton.h"

#include <commctrl.h>

void set_menu_bar_button(HWND bar, int command, BYTE state, const std::wstring& text)
{
    TBBUTTONINFOW info {};
    info.cbSize = sizeof(info);
    // Only the masked fields are applied, so the button's image and style stay as they are.
    info.dwMask = TBIF_COMMAND | TBIF_STATE | TBIF_TEXT;
    info.idCommand = command;
    info.fsState = state;
    // The message takes a writable text; the bar copies it.
    std::wstring label = text;
    info.pszText = label.data();
    info.cchText = int(label.size());
    SendMessageW(bar, TB_SETBUTTONINFOW, WPARAM(command), reinterpret_cast<LPARAM>(&info));
}
