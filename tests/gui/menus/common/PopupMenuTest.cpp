// Menu items become a native popup menu whose commands map back to the items' actions and
// handlers; a dismissed menu answers nothing.
#include "gui/menus/PopupMenu.h"
#include "tests/gui/menus/MenusFixture.h"

#include <functional>

namespace {

// Builds item trees, shows them through a driver that answers for the user, and compares the
// native menu and the returned choice with what the tree calls for. The answer, a dismissal or an
// item's text, has to be set before the menu is shown, because the call returns only when the menu
// has closed. The shown menu is then read back from the last recorded popup. The MenuItemTest and
// MenuItemDeath cases need no form and check the tree itself: default handlers, separators,
// copying and index bounds.
MenuItem item(const std::wstring& action, const std::function<void(MenuItem&)>& adjust = {})
{
    // The action doubles as the text, so tests can name an item by one string both when choosing
    // it and when checking the result.
    MenuItem made(action, action);
    if (adjust)
        adjust(made);
    return made;
}

VBCollection collection(std::initializer_list<MenuItem> items)
{
    VBCollection made;
    // Elements of an initializer list are const, so each item is copied into the collection.
    for (const MenuItem& each : items)
        made.append(each);
    return made;
}

MenuItem submenu(const std::wstring& action, std::initializer_list<MenuItem> children)
{
    MenuItem made(action, action);
    // The children are copied in, so a test that wants to change one afterwards must reach it
    // through children.
    made.children = collection(children);
    return made;
}

// Collects the command ids depth first, in the order the items appear. A submenu contributes its
// children's ids but none of its own, and separators are skipped.
void commands_of(const std::vector<driver::MenuItemShown>& items, std::vector<UINT_PTR>& out)
{
    for (const auto& shown : items) {
        if (!shown.submenu.empty())
            commands_of(shown.submenu, out);
        else if (!shown.separator)
            out.push_back(shown.command);
    }
}

struct Layout {
    const char* name;
    VBCollection items;
    // Notation of shown_text: commas between items, "|" for a separator, brackets around a
    // submenu, "-" after a greyed item and "*" after a checked one.
    std::wstring shown;
    std::vector<UINT_PTR> commands;
};

using PopupMenuTest = MenusTest;

TEST_F(PopupMenuTest, ItemsBecomeTheNativeMenuWithDepthFirstCommandIdsFromOne)
{
    auto separated = [](MenuItem& i) { i.separator_after = true; };
    // Ids count only items that can be chosen: in "sub[x,y],z" the submenu is passed over and x, y
    // and z get 1, 2 and 3. The separator asked for after y is dropped because y ends its own
    // collection, although z follows further out.
    const std::vector<Layout> layouts = {
        { "a separator follows an item unless it ends its collection",
            collection({ item(L"a", separated), item(L"b"), item(L"c", separated) }), L"a,|,b,c", { 1, 2, 3 } },
        { "a shortcut follows the text after one tab, an empty one adds none",
            collection({ item(L"cut", [](MenuItem& i) { i.shortcut_text = L"Ctrl+X"; }), item(L"copy") }),
            L"cut\\tCtrl+X,copy", { 1, 2 } },
        { "a disabled item is greyed and keeps its id, a checked one is marked",
            collection({ item(L"a", [](MenuItem& i) { i.enabled = false; }), item(L"b", [](MenuItem& i) {
                            i.checked = true;
                        }) }),
            L"a-,b*", { 1, 2 } },
        { "an item with children is a submenu without an id of its own",
            collection({ submenu(L"sub", { item(L"x"), item(L"y", separated) }), item(L"z") }), L"sub[x,y],z",
            { 1, 2, 3 } },
        { "a separator after a submenu in the middle",
            collection({ item(L"a"), [&] {
                            MenuItem s = submenu(L"s", { item(L"x") });
                            s.separator_after = true;
                            return s;
                        }(),
                item(L"b") }),
            L"a,s[x],|,b", { 1, 2, 3 } },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        driver::dismiss_popup();
        // Starts as a non-null pointer so that the null found afterwards proves a dismissed menu
        // resets it.
        ControlListener* handler = &logic;
        EXPECT_EQ(show_popup_menu(*form, layout.items, { 0, 0 }, &handler), L"");
        EXPECT_EQ(handler, nullptr);
        const auto shown = driver::popups().back().menu;
        EXPECT_EQ(shown_text(shown), layout.shown);
        std::vector<UINT_PTR> commands;
        commands_of(shown, commands);
        EXPECT_EQ(commands, layout.commands);
    }
}

TEST_F(PopupMenuTest, TheChosenItemGivesItsActionAndHandler)
{
    Logic other;
    VBCollection items = collection({
        item(L"first", [&](MenuItem& i) { i.handler = &logic; }),
        submenu(L"sub", { item(L"inner", [&](MenuItem& i) { i.handler = &other; }) }),
        item(L"greyed", [&](MenuItem& i) {
            i.enabled = false;
            i.handler = &logic;
        }),
        item(L"unhandled"),
    });
    struct Choice {
        std::wstring chosen;
        std::wstring action;
        ControlListener* handler;
    };
    // An empty action means that nothing was chosen. A null handler alone does not: "unhandled"
    // returns its action without one.
    const std::vector<Choice> choices = {
        { L"first", L"first", &logic },
        { L"inner", L"inner", &other },
        // A greyed item cannot be chosen: the menu stays without a choice.
        { L"greyed", L"", nullptr },
        { L"unhandled", L"unhandled", nullptr },
        { L"", L"", nullptr },
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(std::string(choice.chosen.begin(), choice.chosen.end()));
        if (choice.chosen.empty())
            driver::dismiss_popup();
        else
            driver::choose_popup_item(choice.chosen);
        // Set anew for each choice, so a handler left from the previous round cannot pass for a
        // result.
        ControlListener* handler = &logic;
        EXPECT_EQ(show_popup_menu(*form, items, { 0, 0 }, &handler), choice.action);
        EXPECT_EQ(handler, choice.handler);
    }
    // Choosing raises nothing by itself.
    EXPECT_TRUE(logic.journal.empty());
}

TEST_F(PopupMenuTest, TheMenuOpensAtTheFormPointOnTheScreenWithItsAlignment)
{
    // The form's corner at (10, 30) plus the point (5, 7) gives the (15, 37) expected on the
    // screen.
    MoveWindow(form->get_window(), 10, 30, 200, 150, FALSE);
    const VBCollection items = collection({ item(L"a") });
    struct Placement {
        int h_align;
        int v_align;
        UINT flags;
    };
    // Left and top alignment are both zero in the Windows API, so the first row expects
    // TPM_RETURNCMD alone.
    const std::vector<Placement> placements = {
        { 0, 0, TPM_LEFTALIGN | TPM_TOPALIGN },
        { 1, 1, TPM_CENTERALIGN | TPM_VCENTERALIGN },
        { 2, 2, TPM_RIGHTALIGN | TPM_BOTTOMALIGN },
    };
    for (const Placement& placement : placements) {
        driver::dismiss_popup();
        track_popup_menu(*form, items, { 5, 7 }, placement.h_align, placement.v_align, nullptr);
        const auto shown = driver::popups().back();
        EXPECT_EQ(shown.flags, placement.flags | TPM_RETURNCMD);
        EXPECT_EQ(shown.at.x, 15);
        EXPECT_EQ(shown.at.y, 37);
        EXPECT_EQ(shown.owner, form->get_window());
    }
}

TEST(MenuItemTest, DefaultHandlersFillOnlyTheEmptyOnesAtEveryDepth)
{
    Logic top;
    Logic middle;
    MenuItem root = submenu(L"root", { submenu(L"mid", { item(L"leaf") }), item(L"plain") });
    // Set on the finished tree, since submenu has already copied its children.
    root.children[0].handler = &middle;
    root.set_default_handler(&top);
    EXPECT_EQ(root.handler, &top);
    EXPECT_EQ(root.children[0].handler, &middle);
    // The leaf takes the handler passed in, not that of its parent: a handler already set on "mid"
    // neither stops the descent nor is inherited.
    EXPECT_EQ(root.children[0].children[0].handler, &top);
    EXPECT_EQ(root.children[1].handler, &top);
}

TEST(MenuItemTest, MarkingTheLastSeparatorOfAnEmptyCollectionDoesNothing)
{
    VBCollection empty;
    empty.mark_last_separator();
    EXPECT_TRUE(empty.empty());
    VBCollection two = collection({ item(L"a"), item(L"b") });
    two.mark_last_separator();
    // Only the last item is marked, and an item before it stays as it was.
    EXPECT_FALSE(two[0].separator_after);
    EXPECT_TRUE(two[1].separator_after);
}

TEST(MenuItemTest, ACopyOwnsItsSubtree)
{
    MenuItem original = submenu(L"s", { item(L"x") });
    MenuItem copy = original;
    // Changes a child and appends another, so sharing either the items or the collection would
    // show in the original.
    copy.children[0].text = L"changed";
    copy.children.append(item(L"y"));
    EXPECT_EQ(tree_text(original), L"s[x]");
    EXPECT_EQ(tree_text(copy), L"s[changed,y]");
}

TEST(MenuItemDeath, AnIndexOutsideTheCollectionIsFatal)
{
    // The threadsafe style runs the test binary anew for each death check instead of continuing in
    // a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VBCollection items = collection({ item(L"a") });
    EXPECT_DEATH(items[-1], "pos is invalid");
    // For a collection of one item, 1 is the first index past the end, and -1 above is the nearest
    // one below the start.
    EXPECT_DEATH(items[1], "pos is invalid");
}

}
