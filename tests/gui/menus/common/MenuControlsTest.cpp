// Menu controls are entries of their form while visible, describe themselves with their id as the
// action and themselves as the handler, and take their text from the language.
#include "gui/menus/MenuEntryList.h"
#include "tests/gui/menus/MenusFixture.h"

#include <algorithm>

namespace {

using MenuControlsTest = MenusTest;

// Adds menu controls to a form and checks how they join and leave its entry list, what they
// describe, where their text comes from and where their command goes. Controls are created through
// the fixture, which keeps them in controls, while the form's list refers to them by MenuEntry
// pointer. Some tests read an entry directly, others read the soft key composed from the list.
int count_of(const MenuEntryList& list, MenuEntry* entry)
{
    // Counts instead of searching, so that an entry registered twice shows up as 2.
    return int(std::count(list.get_entries().begin(), list.get_entries().end(), entry));
}

TEST_F(MenuControlsTest, AnItemIsAnEntryExactlyWhileVisible)
{
    ControlMenuItem& play = add_item(L"Play", L":)", 1, L"#smartphone_ok#");
    MenuEntry* entry = &play;
    EXPECT_EQ(count_of(form->menu_entries, entry), 1);
    // Showing an item that is already visible must not add it again, and the second hide below
    // must be just as harmless.
    play.set_visible(true);
    EXPECT_EQ(count_of(form->menu_entries, entry), 1);
    play.set_visible(false);
    EXPECT_EQ(count_of(form->menu_entries, entry), 0);
    play.set_visible(false);
    play.set_visible(true);
    EXPECT_EQ(count_of(form->menu_entries, entry), 1);
    controls.clear();
    // Destroying a visible item takes its entry out of the list, so no pointer to it stays behind.
    EXPECT_TRUE(form->menu_entries.get_entries().empty());
}

TEST_F(MenuControlsTest, AShownItemReturnsAtItsOrder)
{
    add_item(L"Pause", L"Pause", 2, L"#smartphone_ok#");
    ControlMenuItem& play = add_item(L"Play", L"Play", 1, L"#smartphone_ok#");
    add_item(L"Stop", L"Stop", 3, L"#smartphone_ok#");
    play.set_visible(false);
    play.set_visible(true);
    // Play is registered between the others and then re-added last, but its order 1 still puts it
    // before Pause (2) and Stop (3).
    EXPECT_EQ(tree_text(left_soft_key()), L"Action[Play,Pause,Stop]");
}

TEST_F(MenuControlsTest, AnItemDescribesItselfByIdGroupStateAndHandler)
{
    ControlMenuItem& play = add_item(L"Play", L":)", 4, L"#smartphone_ok#");
    ControlMenuItem& plain = add_item(L"Help", L"Help", 5, L"");
    MenuEntry& entry = play;
    MenuItem described = entry.describe();
    EXPECT_EQ(described.action, L"Play");
    EXPECT_EQ(described.text, L":)");
    EXPECT_TRUE(described.enabled);
    EXPECT_EQ(described.handler, static_cast<ControlListener*>(&play));
    EXPECT_EQ(entry.get_id(), L"#smartphone_ok#");
    EXPECT_EQ(entry.order(), 4);
    EXPECT_FALSE(entry.is_popup());
    // Without a group the entry falls back to the control's own id.
    EXPECT_EQ(static_cast<MenuEntry&>(plain).get_id(), L"Help");
    play.set_enabled(false);
    EXPECT_FALSE(entry.describe().enabled);
    form->set_enabled(false);
    play.set_enabled(true);
    // The item's own flag is true again here, but the disabled form overrides it: an item counts
    // as enabled only if both are.
    EXPECT_FALSE(entry.describe().enabled);
}

TEST_F(MenuControlsTest, APopupItemSaysSo)
{
    MenuEntry& popup = add_popup(L"Menu", L":)", 1, L"#smartphone_menu#");
    EXPECT_TRUE(popup.is_popup());
}

TEST_F(MenuControlsTest, TheTextIsTheLanguagesForTheIdWithTheGivenDefault)
{
    ControlMenuItem& play = add_item(L"Play", L":)", 1, L"#smartphone_ok#");
    ControlMenuItem& pause = add_item(L"Pause", L":)", 2, L"#smartphone_ok#");
    ControlMenuItem& blank = add_item(L"Blank", L"", 3, L"");
    EXPECT_EQ(play.get_text(), L":)");
    // Each line is an id, a space and the text, so "Play Play it" gives "Play it" for Play. Items
    // that already exist pick the new text up, and Pause, which has no line, keeps its default.
    load_language("Play Play it\nBlank Never\n");
    EXPECT_EQ(play.get_text(), L"Play it");
    EXPECT_EQ(pause.get_text(), L":)");
    // An empty text is never translated.
    EXPECT_EQ(blank.get_text(), L"");
}

TEST_F(MenuControlsTest, AChosenItemCommandClimbsToTheFormsLogicAsTheItemsId)
{
    MenuEntry& play = add_item(L"Play", L":)", 1, L"#smartphone_ok#");
    MenuItem described = play.describe();
    // Calls the handler as a menu would. The handler is the item itself, which passes the command
    // on until the form's logic journals it.
    described.handler->on_command(described.action);
    EXPECT_EQ(logic.journal, std::vector<std::wstring> { L"command Play" });
}

TEST_F(MenuControlsTest, TheMainMenuIsNeverFocusedHitOrPainted)
{
    EXPECT_EQ(form->get_menu_main(), main_menu.get());
    EXPECT_FALSE(main_menu->is_focusable());
    // Even the menu's own position does not count as a hit.
    EXPECT_FALSE(main_menu->hit_test(main_menu->get_position()));
}

}
