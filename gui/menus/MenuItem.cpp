/*
 * Implements the menu tree: a checked, growing sequence of items, each holding its own children.
 * Filling code appends items first and hands out the default handler afterwards.
 */
#include "gui/menus/MenuItem.h"

#include "base/Log.h"

namespace {

void check_index(int index, int size)
{
    if (index < 0 || index >= size)
        report_fatal(L"VBCollection::operator[]", L"pos is invalid");
}

}

// An append can move the items, so the reference must not be held across one.
MenuItem& VBCollection::operator[](int index)
{
    check_index(index, size());
    return items[size_t(index)];
}

const MenuItem& VBCollection::operator[](int index) const
{
    check_index(index, size());
    return items[size_t(index)];
}

void VBCollection::append(const MenuItem& item)
{
    items.push_back(item);
}

void VBCollection::mark_last_separator()
{
    if (!items.empty())
        items.back().separator_after = true;
}

std::vector<MenuItem>::const_iterator VBCollection::begin() const
{
    return items.begin();
}

std::vector<MenuItem>::const_iterator VBCollection::end() const
{
    return items.end();
}

MenuItem::MenuItem(const std::wstring& action, const std::wstring& text)
    : action(action)
    , text(text)
{
}

void MenuItem::set_default_handler(ControlListener* default_handler)
{
    // A handler set here does not end the walk: children may still lack one even where their
    // parent has its own.
    if (!handler)
        handler = default_handler;
    for (int i = 0; i < children.size(); ++i)
        children[i].set_default_handler(default_handler);
}
