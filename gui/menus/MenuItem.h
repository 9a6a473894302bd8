#pragma once

#include "gui/controls/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

// A menu: an ordered sequence of items, copied in as they are appended.
class VBCollection {
public:
    // An index outside the collection is fatal.
    MenuItem& operator[](int index);
    const MenuItem& operator[](int index) const;
    int size() const;
    bool empty() const;
    void append(const MenuItem& item);
    // The last item, when there is one, is followed by a separator.
    void mark_last_separator();

    std::vector<MenuItem>::const_iterator begin() const;
    std::vector<MenuItem>::const_iterator end() const;

private:
    std::vector<MenuItem> items;
};

// One item of a popup, drop-down or soft-key menu, with the subtree below it: what the user sees,
// and the action its handler receives through on_command when it is chosen. A value: copying
// copies the subtree. Handlers are borrowed; a tree must not outlive the listeners it names.
class MenuItem {
public:
    MenuItem(const std::wstring& action, const std::wstring& text);

    // Gives the handler to this item and to every item below it that has none; handlers already
    // set are kept, and the walk goes on below them.
    void set_default_handler(ControlListener* default_handler);

    // Non-empty makes the item a submenu.
    VBCollection children;
    std::wstring action;
    ControlListener* handler { nullptr };
    std::wstring text;
    // Shown after a tab behind the text in popup menus.
    std::wstring shortcut_text;
    bool enabled { true };
    // Not shown after the last item of its collection.
    bool separator_after { false };
    bool checked { false };
    // The item's image in the toolbar strip of the Pocket PC bar without soft keys; -1 for none.
    std::int32_t wince_bug_resource_id { -1 };
};

// Here, where MenuItem is complete: clang instantiates the vector's members where they are used.
inline int VBCollection::size() const
{
    return int(items.size());
}

inline bool VBCollection::empty() const
{
    return items.empty();
}
