/*
 * Saves the current cursor handle on construction and puts it back on destruction, so nested
 * instances must end in reverse order.
 */
#include "gui/forms/WaitCursor.h"

WaitCursor::WaitCursor() : previous(GetCursor())
{
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

WaitCursor::~WaitCursor()
{
    SetCursor(previous);
}
