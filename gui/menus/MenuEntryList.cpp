/*
 * Collects the entries of a form's visible menu controls and composes menus from them on demand.
 * Adding and removing only mark the form's menus; items are described afresh when a soft key is
 * built or a popup filled. Both soft-key builders pass their entries through append_entry, then
 * let finish settle the shape and title of the root.
 */
#include "gui/menus/MenuEntryList.h"

#include "gui/controls/ControlListener.h"
#include "gui/forms/Form.h"
#include "gui/menus/MenuEntry.h"
#include "gui/menus/MenuItem.h"
#include "gui/skin/Properties.h"

#include <algorithm>

namespace {

const std::wstring ok_group = L"#smartphone_ok#";
const std::wstring menu_group = L"#smartphone_menu#";
const std::wstring tab_group = L"#smartphone_tab#";

bool by_order(MenuEntry* a, MenuEntry* b)
{
    return a->order() < b->order();
}

}

MenuEntryList::MenuEntryList(Form& form)
    : form(form)
{
}

void MenuEntryList::add(MenuEntry* entry)
{
    entries.push_back(entry);
    // Orders are compared only here, so an order changed later takes effect at the next add.
    // Stability keeps equal orders in registration sequence.
    std::stable_sort(entries.begin(), entries.end(), by_order);
    invalidate();
}

void MenuEntryList::remove(MenuEntry* entry)
{
    std::erase(entries, entry);
    invalidate();
}

void MenuEntryList::invalidate()
{
    form.invalidate_menus();
}

void MenuEntryList::fill_popup(MenuItem& item)
{
    // A copy: a filler may show or hide controls, which changes the list.
    const std::vector<MenuEntry*> current = entries;
    for (MenuEntry* entry : current) {
        const MenuItem described = entry->describe();
        if (described.action != item.action || !described.handler)
            continue;
        // The loop does not stop at a match: each entry with this action adds its children, and
        // those without a handler take that entry's before the next one fills.
        described.handler->on_menu_popup(item);
        item.set_default_handler(described.handler);
    }
}

void MenuEntryList::build_left_soft_key(MenuItem& root)
{
    const std::vector<MenuEntry*> current = entries;
    for (MenuEntry* entry : current)
        if (entry->get_id() == ok_group)
            append_entry(*entry, root, false);
    finish(root, L"menuSoftButtonOk", L"Action");
}

void MenuEntryList::build_right_soft_key(MenuItem& root)
{
    const std::vector<MenuEntry*> current = entries;
    for (MenuEntry* entry : current) {
        const std::wstring group = entry->get_id();
        if (group != ok_group && group != menu_group && group != tab_group)
            append_entry(*entry, root, true);
    }
    for (MenuEntry* entry : current)
        if (entry->get_id() == menu_group)
            append_entry(*entry, root, false);
    for (MenuEntry* entry : current) {
        if (entry->get_id() != tab_group)
            continue;
        // The first mark closes whatever precedes the tab entry, the second the entry itself: A,
        // then tabs B and C, gives A | B | C.
        root.children.mark_last_separator();
        append_entry(*entry, root, false);
        root.children.mark_last_separator();
    }
    finish(root, L"menuSoftButtonMenu", L"Menu");
}

void MenuEntryList::finish(MenuItem& root, const std::wstring& key, const std::wstring& default_text)
{
    if (root.children.empty())
        return;
    if (root.children.size() == 1) {
        // Copied first, because the item lives inside root.children, which the assignment
        // replaces.
        const MenuItem only = root.children[0];
        root = only;
        return;
    }
    if (root.text.empty())
        root.text = form.get_properties()->translate(key, default_text);
}

void append_entry(MenuEntry& entry, MenuItem& root, bool as_submenu)
{
    MenuItem item = entry.describe();
    if (!entry.is_popup()) {
        root.children.append(item);
        return;
    }
    // Filling comes before appending, since append copies the item and later children would be
    // lost.
    if (item.handler)
        item.handler->on_menu_popup(item);
    if (as_submenu) {
        root.children.append(item);
    } else {
        for (const MenuItem& child : item.children)
            root.children.append(child);
        if (root.text.empty())
            root.text = item.text;
    }
    // Reaches the whole root, but items from earlier popups already have their handlers and keep
    // them.
    root.set_default_handler(item.handler);
}
