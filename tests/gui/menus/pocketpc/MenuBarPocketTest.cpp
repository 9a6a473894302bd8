// The Pocket PC menu bar: one button per entry, or two soft keys where the system has them; button
// and drop-down commands reach their handlers, and a rebuild while a drop-down is open keeps it.
#include "gui/forms/FormImpl.h"
#include "tests/gui/menus/MenusFixture.h"

#include <commctrl.h>

namespace {

class MenuBarPocketTest : public MenusTest {
protected:
    // The player's keys: "Play" on the left key or first, a hidden "Pause", and the "Menu" popup.
    void add_player_keys()
    {
        add_item(L"Play", L"Play", 1, L"#smartphone_ok#");
        add_item(L"Pause", L"Pause", 2, L"#smartphone_ok#").set_visible(false);
        add_popup(L"Menu", L"Menu", 3, L"#smartphone_menu#");
        logic.fill(L"Menu", { L"Stop", L"Random" });
        settle();
    }

    std::vector<driver::MenuBarButtonShown> buttons() { return driver::menu_bar_buttons(form->get_window()); }

    void press_button(int index)
    {
        driver::press_menu_button(index);
        driver::run_until_idle();
    }

    void remove_entries()
    {
        for (auto& entry : fakes)
            form->menu_entries.remove(entry.get());
    }
    void TearDown() override
    {
        remove_entries();
        MenusTest::TearDown();
    }

    std::vector<std::unique_ptr<FakeEntry>> fakes;
};

TEST_F(MenuBarPocketTest, EntriesBecomeButtonsFromId100WithoutAmpersands)
{
    if (has_soft_keys())
        GTEST_SKIP() << "one button per entry on a bar without soft keys";
    add_item(L"Play", L"&Play", 1, L"");
    add_popup(L"Menu", L"Menu", 2, L"");
    add_item(L"Marks", L"&&", 3, L"").set_enabled(false);
    settle();
    const auto shown = buttons();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].command, 100);
    EXPECT_EQ(shown[0].text, L"Play");
    EXPECT_EQ(shown[0].style, TBSTYLE_AUTOSIZE);
    EXPECT_EQ(shown[0].state, TBSTATE_ENABLED);
    EXPECT_EQ(shown[1].command, 101);
    EXPECT_EQ(shown[1].style, TBSTYLE_DROPDOWN | TBSTYLE_NO_DROPDOWN_ARROW | TBSTYLE_AUTOSIZE);
    EXPECT_NE(shown[1].menu, nullptr);
    EXPECT_EQ(shown[2].command, 102);
    EXPECT_EQ(shown[2].text, L"");
    EXPECT_EQ(shown[2].style, TBSTYLE_BUTTON);
    EXPECT_EQ(shown[2].state, 0);
}

TEST_F(MenuBarPocketTest, SoftKeysAreTwoButtonsComposedFromTheEntries)
{
    if (!has_soft_keys())
        GTEST_SKIP() << "two soft keys where the system has them";
    add_player_keys();
    const auto shown = buttons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].command, 100);
    EXPECT_EQ(shown[0].text, L"Play");
    // A one-item key is a plain button, a key of several a drop-down.
    EXPECT_EQ(shown[0].style & TBSTYLE_DROPDOWN, 0);
    EXPECT_EQ(shown[1].command, 101);
    EXPECT_EQ(shown[1].text, L"Menu");
    EXPECT_NE(shown[1].style & TBSTYLE_DROPDOWN, 0);
}

TEST_F(MenuBarPocketTest, AnEmptySoftKeyIsEnabledAndDoesNothing)
{
    if (!has_soft_keys())
        GTEST_SKIP() << "soft keys only";
    add_item(L"Help", L"Help", 1, L"");
    settle();
    ASSERT_EQ(buttons().size(), 2u);
    EXPECT_EQ(buttons()[0].text, L"");
    EXPECT_EQ(buttons()[0].state, TBSTATE_ENABLED);
    press_button(0);
    EXPECT_EQ(logic.commands(), Commands {});
    press_button(1);
    EXPECT_EQ(logic.commands(), Commands { L"Help" });
}

TEST_F(MenuBarPocketTest, ButtonsAndDropDownItemsReachTheirHandlers)
{
    add_player_keys();
    press_button(0);
    EXPECT_EQ(logic.commands(), Commands { L"Play" });
    driver::choose_popup_item(L"Random");
    press_button(1);
    EXPECT_EQ(logic.commands(), (Commands { L"Play", L"Random" }));
    driver::dismiss_popup();
    press_button(1);
    EXPECT_EQ(logic.commands(), (Commands { L"Play", L"Random" }));
    EXPECT_EQ(shown_text(driver::popups().back().menu), L"Stop,Random");
}

TEST_F(MenuBarPocketTest, ADisabledButtonSendsNothing)
{
    add_item(L"Play", L"Play", 1, L"#smartphone_ok#").set_enabled(false);
    add_item(L"Help", L"Help", 2, L"#smartphone_menu#");
    settle();
    press_button(0);
    EXPECT_EQ(logic.commands(), Commands {});
}

TEST_F(MenuBarPocketTest, ALaterDropDownReusesTheIdsWithItsOwnHandlers)
{
    Logic first;
    Logic second;
    first.fill(L"A", { L"a1", L"a2" });
    second.fill(L"B", { L"b1" });
    // On a bar with soft keys both popups are ungrouped submenus of the right key, so the test
    // opens the key twice with different contents instead.
    fakes.push_back(std::make_unique<FakeEntry>(L"A", L"A", L"", 1, &first, true));
    form->menu_entries.add(fakes.back().get());
    if (!has_soft_keys()) {
        fakes.push_back(std::make_unique<FakeEntry>(L"B", L"B", L"", 2, &second, true));
        form->menu_entries.add(fakes.back().get());
    }
    settle();
    const int a_button = has_soft_keys() ? 1 : 0;
    driver::dismiss_popup();
    press_button(a_button);
    const auto a_menu = driver::popups().back().menu;
    if (has_soft_keys()) {
        form->menu_entries.remove(fakes.back().get());
        fakes.push_back(std::make_unique<FakeEntry>(L"B", L"B", L"", 2, &second, true));
        form->menu_entries.add(fakes.back().get());
        settle();
    }
    driver::choose_popup_item(L"b1");
    press_button(1);
    const auto b_menu = driver::popups().back().menu;
    ASSERT_FALSE(a_menu.empty());
    ASSERT_FALSE(b_menu.empty());
    const auto first_id = [](const std::vector<driver::MenuItemShown>& menu) {
        return menu[0].submenu.empty() ? menu[0].command : menu[0].submenu[0].command;
    };
    EXPECT_EQ(first_id(a_menu), first_id(b_menu));
    EXPECT_EQ(first.commands(), Commands {});
    EXPECT_EQ(second.commands(), Commands { L"b1" });
}

TEST_F(MenuBarPocketTest, CommandsOutsideTheTableAreIgnored)
{
    add_player_keys();
    for (WPARAM id : { 0, 1, 99, 40000, 40001, 40002, 40011, 102, 65535 })
        SendMessageW(form->get_window(), WM_COMMAND, id, 0);
    EXPECT_EQ(logic.commands(), Commands {});
}

TEST_F(MenuBarPocketTest, ARebuildDestroysTheDropDownsOfTheButtonsItDeletes)
{
    add_player_keys();
    const HMENU before = buttons()[1].menu;
    ASSERT_GE(GetMenuItemCount(before), 0);
    form->invalidate_menus();
    settle();
    EXPECT_EQ(GetMenuItemCount(before), -1);
    EXPECT_GE(GetMenuItemCount(buttons()[1].menu), 0);
}

// The player's timer swaps Play for Pause at a track's end, which may come while the user holds the
// menu open: the choice still counts, and the open menu lives on until it closes.
TEST_F(MenuBarPocketTest, ARebuildWhileADropDownIsOpenKeepsTheUsersChoice)
{
    add_player_keys();
    const HMENU open = buttons()[1].menu;
    int items_while_open = -1;
    driver::keep_modal_windows_open(true);
    driver::run_when_idle({
        [&] {
            form->find_control(L"Play")->set_visible(false);
            form->find_control(L"Pause")->set_visible(true);
            SendMessageW(form->get_window(), WM_NULL, 0, 0);
            items_while_open = GetMenuItemCount(open);
        },
        [] { driver::choose_popup_item(L"Random"); },
    });
    driver::press_menu_button(1);
    driver::run_until_idle();
    driver::stop_idle_steps();
    driver::keep_modal_windows_open(false);
    EXPECT_EQ(buttons()[0].text, L"Pause");
    EXPECT_EQ(items_while_open, 2);
    EXPECT_EQ(logic.commands(), Commands { L"Random" });
    // Once another drop-down opens, the one kept is let go.
    driver::dismiss_popup();
    press_button(1);
    EXPECT_EQ(GetMenuItemCount(open), -1);
}

TEST_F(MenuBarPocketTest, ADropDownWhoseEntryIsGoneStaysEmpty)
{
    if (has_soft_keys())
        GTEST_SKIP() << "drop-downs by entry on a bar without soft keys";
    add_item(L"Play", L"Play", 1, L"");
    ControlMenuItem& tools = add_popup(L"Tools", L"Tools", 2, L"");
    logic.fill(L"Tools", { L"x" });
    settle();
    const HMENU menu = buttons()[1].menu;
    AppendMenuW(menu, MF_STRING, 7, L"stale");
    // The entry goes before the bar is rebuilt; the button still asks for its drop-down.
    tools.set_visible(false);
    SendMessageW(form->get_window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(101, 0));
    EXPECT_LE(GetMenuItemCount(menu), 0);
    EXPECT_EQ(logic.journal, std::vector<std::wstring> {});
}

// An entry can change what it describes without saying so; the bar reads the entries again each
// time its form is activated.
TEST_F(MenuBarPocketTest, ActivationRebuildsTheBar)
{
    fakes.push_back(std::make_unique<FakeEntry>(L"Help", L"Help", L"", 1, &logic));
    form->menu_entries.add(fakes.back().get());
    settle();
    const auto texts = [&] {
        std::vector<std::wstring> out;
        for (const auto& button : buttons())
            if (!button.text.empty())
                out.push_back(button.text);
        return out;
    };
    ASSERT_EQ(texts(), std::vector<std::wstring> { L"Help" });
    fakes.back()->item.text = L"Manual";
    settle();
    EXPECT_EQ(texts(), std::vector<std::wstring> { L"Help" });
    SendMessageW(form->get_window(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(texts(), std::vector<std::wstring> { L"Manual" });
}

using MenuBarPoolTest = MenuBarPocketTest;

// A further form with its main menu and one item, so that its bar shows a button.
struct FormWithBar {
    FormWithBar(Properties& properties, Logic& logic)
        : form(std::make_unique<Form>(nullptr, properties, L"FormMenus", &logic))
        , menu(std::make_unique<ControlMenuMain>(*form, L"MenuMain", SKIN_CONTROL))
        , item(std::make_unique<ControlMenuItem>(*form, L"Help", L"Help", 1, L""))
    {
        SendMessageW(form->get_window(), WM_NULL, 0, 0);
    }
    ~FormWithBar()
    {
        item.reset();
        menu.reset();
    }
    bool has_bar() const { return !driver::menu_bar_buttons(form->get_window()).empty(); }
    void retry()
    {
        form->invalidate_menus();
        SendMessageW(form->get_window(), WM_NULL, 0, 0);
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<ControlMenuMain> menu;
    std::unique_ptr<ControlMenuItem> item;
};

TEST_F(MenuBarPoolTest, FiveBarsOfAKindAtOnceAndTheSixthIsFatal)
{
    std::vector<std::unique_ptr<FormWithBar>> forms;
    for (int i = 0; i < 4; ++i) {
        forms.push_back(std::make_unique<FormWithBar>(*properties, logic));
        EXPECT_TRUE(forms.back()->has_bar());
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(FormWithBar(*properties, logic), "Add more tolbar ids to the resource file! :\\)");
    // A form that goes gives its id back.
    forms.erase(forms.begin());
    forms.push_back(std::make_unique<FormWithBar>(*properties, logic));
    EXPECT_TRUE(forms.back()->has_bar());
}

TEST_F(MenuBarPoolTest, FailedCreationsKeepTheirIdAndTryAgain)
{
    driver::refuse_menu_bars(8);
    FormWithBar other(*properties, logic);
    for (int i = 0; i < 7; ++i)
        other.retry();
    EXPECT_FALSE(other.has_bar());
    other.retry();
    EXPECT_TRUE(other.has_bar());
    // Still five bars at once: the retries took no further ids.
    std::vector<std::unique_ptr<FormWithBar>> forms;
    for (int i = 0; i < 3; ++i)
        forms.push_back(std::make_unique<FormWithBar>(*properties, logic));
    EXPECT_TRUE(forms.back()->has_bar());
}

}

namespace {

class FullScreenForm : public Form {
public:
    FullScreenForm(Properties& properties, ControlListener& logic)
        : Form(nullptr, properties, L"FormMenus", &logic)
    {
        full_screen = true;
    }
};

TEST_F(MenuBarPocketTest, AFullScreenFormHasNoBar)
{
    FullScreenForm full(*properties, logic);
    ControlMenuMain menu(full, L"MenuMain", SKIN_CONTROL);
    ControlMenuItem help(full, L"Help", L"Help", 1, L"");
    SendMessageW(full.get_window(), WM_NULL, 0, 0);
    EXPECT_TRUE(driver::menu_bar_buttons(full.get_window()).empty());
    ControlMenuItem more(full, L"More", L"More", 2, L"");
    SendMessageW(full.get_window(), WM_NULL, 0, 0);
    EXPECT_TRUE(driver::menu_bar_buttons(full.get_window()).empty());
}

}
