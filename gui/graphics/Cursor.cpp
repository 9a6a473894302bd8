/*
 * Looks up system cursors by name and sets the current one. parse_cursor builds on
 * cursor_from_name and writes its result only after a match, while set_cursor replaces a null
 * handle with the arrow.
 */
#include "gui/graphics/Cursor.h"

const CursorName cursor_names[12] = {
    { L"ARROW", IDC_ARROW },
    { L"WAIT", IDC_WAIT },
    { L"HAND", IDC_HAND },
    { L"SIZEALL", IDC_SIZEALL },
    { L"IBEAM", IDC_IBEAM },
    { L"NO", IDC_NO },
    { L"SIZENESW", IDC_SIZENESW },
    { L"HELP", IDC_HELP },
    { L"SIZENS", IDC_SIZENS },
    { L"APPSTARTING", IDC_APPSTARTING },
    { L"SIZENWSE", IDC_SIZENWSE },
    { L"SIZEWE", IDC_SIZEWE },
};

HCURSOR cursor_from_name(const std::wstring& text)
{
    for (const CursorName& row : cursor_names) {
        if (text == row.name)
            return LoadCursorW(nullptr, row.id);
    }
    return nullptr;
}

bool parse_cursor(const std::wstring& text, Cursor& cursor)
{
    HCURSOR handle = cursor_from_name(text);
    if (!handle)
        return false;
    cursor = Cursor(handle);
    return true;
}

void set_cursor(const Cursor& cursor)
{
    static HCURSOR arrow = nullptr;
    if (cursor.get()) {
        SetCursor(cursor.get());
        return;
    }
    // Loaded on first need and kept; a failed load leaves null, so the next call tries again.
    if (!arrow)
        arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
}
