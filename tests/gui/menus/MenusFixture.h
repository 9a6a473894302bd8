#pragma once
// The world of the menu tests: the test skin on the device, a form with its main menu whose logic
// keeps the commands that reach it and fills popup items as told, fake menu entries, and a
// compact text of a menu tree.
#include "gui/controls/Control.h"
#include "gui/forms/Form.h"
#include "gui/menus/ControlMenuItem.h"
#include "gui/menus/ControlMenuMain.h"
#include "gui/menus/MenuEntry.h"
#include "gui/menus/MenuItem.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "host/testing/DeviceFolders.h"
#include "host/testing/ScreenDriver.h"
#include "tests/gui/SkinOnDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace driver = cehost::testing;

// The form's logic: "command X" for every command, "popup X" for every popup item it is asked to
// fill, with the children given for that action.
class Logic : public ControlListener {
public:
    void on_command(std::wstring& command) override { journal.push_back(L"command " + command); }
    void on_click(Control* sender, const ClickInfo*) override { journal.push_back(L"click " + sender->get_id()); }
    void on_menu_popup(MenuItem& item) override
    {
        journal.push_back(L"popup " + item.action);
        for (const MenuItem& child : fills[item.action])
            item.children.append(child);
    }

    // The commands of the journal only (menu bars also fill popups while they rebuild).
    std::vector<std::wstring> commands() const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& line : journal)
            if (line.starts_with(L"command "))
                out.push_back(line.substr(8));
        return out;
    }
    void fill(const std::wstring& action, std::initializer_list<const wchar_t*> children)
    {
        for (const wchar_t* child : children)
            fills[action].push_back(MenuItem(child, child));
    }

    std::vector<std::wstring> journal;
    std::map<std::wstring, std::vector<MenuItem>> fills;
};

using Commands = std::vector<std::wstring>;

// An entry as a test describes it; its item's handler is the given listener.
class FakeEntry : public MenuEntry {
public:
    FakeEntry(const std::wstring& action, const std::wstring& text, const std::wstring& group, int order,
        ControlListener* handler, bool popup = false)
        : item(action, text)
        , group(group)
        , rank(order)
        , popup(popup)
    {
        item.handler = handler;
    }

    MenuItem describe() override { return item; }
    bool is_popup() override { return popup; }
    std::wstring get_id() override { return group; }
    int order() override { return rank; }

    MenuItem item;
    std::wstring group;
    int rank;
    bool popup;
};

// "text[child,child|,...]": a child followed by a separator gets "|", a greyed one "-", a checked
// one "*"; a submenu shows its own children.
inline std::wstring tree_text(const MenuItem& item)
{
    std::wstring text = item.text;
    if (!item.enabled)
        text += L"-";
    if (item.checked)
        text += L"*";
    if (item.children.empty())
        return text;
    text += L"[";
    for (int i = 0; i < item.children.size(); ++i) {
        if (i > 0)
            text += L",";
        text += tree_text(item.children[i]);
        if (item.children[i].separator_after)
            text += L"|";
    }
    return text + L"]";
}

// The same for a native menu as the user sees it.
inline std::wstring shown_text(const std::vector<driver::MenuItemShown>& items)
{
    std::wstring text;
    for (const auto& item : items) {
        if (!text.empty())
            text += L",";
        if (item.separator) {
            text += L"|";
            continue;
        }
        text += item.text;
        if (!item.shortcut.empty())
            text += L"\\t" + item.shortcut;
        if (item.grayed)
            text += L"-";
        if (item.checked)
            text += L"*";
        if (!item.submenu.empty())
            text += L"[" + shown_text(item.submenu) + L"]";
    }
    return text;
}

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Point origin;
        get_work_area(origin, work_area, false);
        application = std::make_unique<Application>(GetModuleHandleW(nullptr));
        properties = install_skin(MENUS_FIXTURES, L"menus.skin");
        ASSERT_TRUE(properties->is_loaded());
        form = std::make_unique<Form>(nullptr, *properties, section, &logic);
        main_menu = std::make_unique<ControlMenuMain>(*form, L"MenuMain", SKIN_CONTROL);
        settle();
    }

    void TearDown() override
    {
        controls.clear();
        main_menu.reset();
        form.reset();
        properties.reset();
        application.reset();
    }

    // A menu control of the form, owned by the test.
    ControlMenuItem& add_item(const std::wstring& id, const std::wstring& text, int order, const std::wstring& group)
    {
        auto item = std::make_unique<ControlMenuItem>(*form, id, text, order, group);
        ControlMenuItem& made = *item;
        controls.push_back(std::move(item));
        return made;
    }
    ControlMenuItem& add_popup(const std::wstring& id, const std::wstring& text, int order, const std::wstring& group)
    {
        auto item = std::make_unique<ControlMenuItemPopup>(*form, id, text, order, group);
        ControlMenuItem& made = *item;
        controls.push_back(std::move(item));
        return made;
    }

    // The two soft keys as the form's entries compose them now.
    MenuItem left_soft_key()
    {
        MenuItem root(L"#FakeId#", L"");
        form->menu_entries.build_left_soft_key(root);
        return root;
    }
    MenuItem right_soft_key()
    {
        MenuItem root(L"#FakeId#", L"");
        form->menu_entries.build_right_soft_key(root);
        return root;
    }

    // The form window handles a message, after which it rebuilds its menus, and the queue is run.
    void settle()
    {
        SendMessageW(form->get_window(), WM_NULL, 0, 0);
        driver::run_until_idle();
    }

    // Writes a language file of "key text" lines and installs it.
    void load_language(const std::string& lines)
    {
        std::ofstream(std::filesystem::path(driver::device_root()) / "test.lng") << lines;
        ASSERT_TRUE(properties->load_language(L"\\test.lng"));
    }

    // The skin form of the fixture's form.
    std::wstring section { L"FormMenus" };
    Point work_area;
    Logic logic;
    std::unique_ptr<Application> application;
    std::unique_ptr<Properties> properties;
    std::unique_ptr<Form> form;
    std::unique_ptr<ControlMenuMain> main_menu;
    std::vector<std::unique_ptr<Control>> controls;
};
