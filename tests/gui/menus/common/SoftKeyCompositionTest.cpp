// The form's menu entries compose the two soft keys: "#smartphone_ok#" entries the left one, the
// others the right one, a key of one item becoming that item.
#include "gui/menus/MenuEntryList.h"
#include "gui/menus/PopupMenu.h"
#include "tests/gui/menus/MenusFixture.h"

namespace {

// Registers fake entries with a form and compares the left and right soft keys composed from them,
// written as text. An entry's group decides which key it goes to and in which section, its order
// the place within that section. Popup entries get their children from the logic's fills, looked
// up by the popup's action. The form's list holds plain pointers while the fixture owns the
// entries, so they have to be unregistered before they are destroyed.
const std::wstring ok = L"#smartphone_ok#";
const std::wstring menu = L"#smartphone_menu#";
const std::wstring tab = L"#smartphone_tab#";

struct EntrySpec {
    std::wstring action;
    std::wstring group;
    int order;
    bool popup { false };
    // Children for a popup entry; without any the popup stays empty.
    std::vector<std::wstring> fill {};
};

struct Composition {
    const char* name;
    std::vector<EntrySpec> entries;
    // Written as title[items] for a key with several items and as the bare text for a single one.
    // A "|" after an item stands for its separator_after flag.
    std::wstring left;
    std::wstring right;
};

class SoftKeyCompositionTest : public MenusTest {
protected:
    void add(const EntrySpec& spec)
    {
        auto entry = std::make_unique<FakeEntry>(spec.action, spec.action, spec.group, spec.order, &logic, spec.popup);
        // Fills are stored by action and appended to, so a second popup with the same action would
        // get the children of both until remove_entries clears them.
        for (const std::wstring& child : spec.fill)
            logic.fills[spec.action].push_back(MenuItem(child, child));
        form->menu_entries.add(entry.get());
        entries.push_back(std::move(entry));
    }

    void remove_entries()
    {
        // The list must forget each pointer before clear destroys the entry behind it.
        for (auto& entry : entries)
            form->menu_entries.remove(entry.get());
        entries.clear();
        logic.fills.clear();
    }

    void TearDown() override
    {
        // Runs before the base class cleans up, because it still needs the form. After a test that
        // has already removed its entries it does nothing.
        remove_entries();
        MenusTest::TearDown();
    }

    std::vector<std::unique_ptr<FakeEntry>> entries;
};

TEST_F(SoftKeyCompositionTest, EntriesComposeTheKeysByGroupAndOrder)
{
    // The right key lists other groups first, then the menu group, then tabs, and order counts
    // only within a section: Tools with order 2 precedes Exit with order 1. Equal orders keep
    // their registration order, so b, a and c with orders 5, 5 and 1 become c, b, a.
    const std::vector<Composition> compositions = {
        { "no entries leave both keys empty and untitled", {}, L"", L"" },
        { "one ok item is the left key itself", { { L"Play", ok, 1 } }, L"Play", L"" },
        { "two ok items are a menu titled by default", { { L"Play", ok, 1 }, { L"Pause", ok, 2 } },
            L"Action[Play,Pause]", L"" },
        { "a lower order comes first whatever its registration",
            { { L"b", ok, 5 }, { L"a", ok, 5 }, { L"c", ok, 1 } }, L"Action[c,b,a]", L"" },
        { "a menu popup is flattened and titles the key",
            { { L"Options", menu, 1, true, { L"x", L"y", L"z" } } }, L"", L"Options[x,y,z]" },
        { "an ungrouped popup is a submenu before the menu items",
            { { L"Exit", menu, 1 }, { L"Tools", L"", 2, true, { L"x", L"y" } } }, L"", L"Menu[Tools[x,y],Exit]" },
        { "tab entries stand between separators",
            { { L"a", L"", 1 }, { L"t", tab, 2 }, { L"m", menu, 3 } }, L"", L"Menu[a,m|,t|]" },
        { "a flattened popup of one item is that item", { { L"Options", menu, 1, true, { L"only" } } }, L"", L"only" },
        { "a flattened popup without items titles an empty key", { { L"Options", menu, 1, true } }, L"", L"Options" },
        { "ok entries never reach the right key, the others never the left",
            { { L"Play", ok, 3 }, { L"Other", L"Group", 1 }, { L"Exit", menu, 2 } }, L"Play", L"Menu[Other,Exit]" },
    };
    for (const Composition& composition : compositions) {
        SCOPED_TRACE(composition.name);
        for (const EntrySpec& spec : composition.entries)
            add(spec);
        EXPECT_EQ(tree_text(left_soft_key()), composition.left);
        EXPECT_EQ(tree_text(right_soft_key()), composition.right);
        // The fixture is shared by all rows of the loop, so each row must leave the list and the
        // fills empty for the next.
        remove_entries();
    }
}

TEST_F(SoftKeyCompositionTest, AOneItemKeyCarriesThatItemsActionAndHandlerAnEmptyOneNothing)
{
    add({ L"Play", ok, 1 });
    const MenuItem key = left_soft_key();
    EXPECT_EQ(key.action, L"Play");
    EXPECT_EQ(key.handler, &logic);
    EXPECT_TRUE(key.children.empty());
    const MenuItem empty = right_soft_key();
    // A key without entries still carries a placeholder action and stays enabled, but has no
    // handler to send anything to.
    EXPECT_EQ(empty.action, L"#FakeId#");
    EXPECT_EQ(empty.handler, nullptr);
    EXPECT_TRUE(empty.enabled);
}

TEST_F(SoftKeyCompositionTest, APopupsItemsWithoutAHandlerTakeThePopupsOwn)
{
    Logic filler;
    Logic own;
    add({ L"Play", menu, 1 });
    // Registered by hand because add always uses the fixture's logic, and this popup needs a
    // handler of its own to be told apart from it.
    auto popup = std::make_unique<FakeEntry>(L"Options", L"Options", menu, 2, &filler, true);
    MenuItem handled(L"handled", L"handled");
    handled.handler = &own;
    filler.fills[L"Options"] = { MenuItem(L"plain", L"plain"), handled };
    form->menu_entries.add(popup.get());
    const MenuItem key = right_soft_key();
    ASSERT_EQ(tree_text(key), L"Options[Play,plain,handled]");
    EXPECT_EQ(key.children[0].handler, &logic);
    // "plain" came without a handler and takes the popup's, while "handled" keeps the one it
    // brought and Play, a plain entry, keeps its own.
    EXPECT_EQ(key.children[1].handler, &filler);
    EXPECT_EQ(key.children[2].handler, &own);
    form->menu_entries.remove(popup.get());
}

TEST_F(SoftKeyCompositionTest, ATabEntrysTrailingSeparatorIsNotShown)
{
    add({ L"a", L"", 1 });
    add({ L"t", tab, 2 });
    driver::dismiss_popup();
    // The composed key marks a separator after t as well, but t is the last item and the native
    // menu leaves a closing separator out. The caller may pass null when it does not want the
    // handler.
    show_popup_menu(*form, right_soft_key().children, { 0, 0 }, nullptr);
    EXPECT_EQ(shown_text(driver::popups().back().menu), L"a,|,t");
}

TEST_F(SoftKeyCompositionTest, KeyTitlesComeFromTheLanguage)
{
    // Each key has its own text id for the title, and these titles replace the defaults "Action"
    // and "Menu".
    load_language("menuSoftButtonOk Do\nmenuSoftButtonMenu More\n");
    add({ L"a", ok, 1 });
    add({ L"b", ok, 2 });
    add({ L"c", L"", 3 });
    add({ L"d", menu, 4 });
    EXPECT_EQ(tree_text(left_soft_key()), L"Do[a,b]");
    EXPECT_EQ(tree_text(right_soft_key()), L"More[c,d]");
}

}
