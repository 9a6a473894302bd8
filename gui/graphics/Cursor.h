#pragma once

#include <windows.h>

#include <string>

// A system cursor; null means the arrow. System cursors are shared and never destroyed.
class Cursor {
public:
    Cursor() = default;
    explicit Cursor(HCURSOR handle)
        : handle(handle)
    {
    }

    HCURSOR get() const { return handle; }

private:
    HCURSOR handle { nullptr };
};

struct CursorName {
    const wchar_t* name;
    LPCWSTR id;
};

// The names a skin may give a cursor, matched exactly and case-sensitively.
extern const CursorName cursor_names[12];

// Null for a text that names no cursor.
HCURSOR cursor_from_name(const std::wstring& text);
// False, with the cursor left alone, for a text that names no cursor.
bool parse_cursor(const std::wstring& text, Cursor& cursor);
void set_cursor(const Cursor& cursor);
