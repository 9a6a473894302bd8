/*
 * Keeps a bitmap selected in a memory context for an object's lifetime. The destructor deselects
 * it before deleting the context; the bitmap itself is left alone.
 */
#include "gui/graphics/HDCSelector.h"

#include "base/Log.h"

HDCSelector::HDCSelector(HDC dc, HBITMAP bitmap)
{
    if (!bitmap)
        return;
    memory_dc = CreateCompatibleDC(dc);
    previous = SelectObject(memory_dc, bitmap);
    if (!previous)
        report_fatal(L"HDCSelector::HDCSelector", L"Failed to select bitmap into context");
}

HDCSelector::~HDCSelector()
{
    if (!memory_dc)
        return;
    SelectObject(memory_dc, previous);
    DeleteDC(memory_dc);
}
