// A skin button's action means what the device kind makes of it: shown or not, focusable or not,
// a soft-key item of a group, one of the form's OK buttons, the title, or a close.
#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlCheckBox.h"
#include "gui/forms/FormImpl.h"
#include "tests/gui/menus/MenusFixture.h"

namespace {

// Creates skin buttons by id on a real form and checks what each one turns into on the device at
// hand. device_kind picks the column of the expectation table, so the values of Kind double as
// indices into RoleRow::roles and must keep its order. The fixture's controls list owns the
// buttons, and clearing it must withdraw the menu entry and the Done button again. The later tests
// follow a click, a text change or a visibility change from the button to the soft keys, the title
// or the form's logic, which journals what reaches it.
enum Kind { POCKET_PC, POCKET_PC_SOFT_KEYS, SMARTPHONE };

Kind device_kind()
{
    // Smartphone is asked first, so has_soft_keys only has to tell the two Pocket PC kinds apart.
    if (is_smartphone())
        return SMARTPHONE;
    return has_soft_keys() ? POCKET_PC_SOFT_KEYS : POCKET_PC;
}

// What a button became: "shown focusable" flags as "sf", "s-", "--", the group of its soft-key
// item ("none" without one), and whether it is an OK button behind the Done button.
struct Role {
    const char* flags;
    // An empty string differs from "none": the button does have an entry, but its entry id is
    // empty.
    const wchar_t* group;
    bool ok;
};

struct RoleRow {
    const wchar_t* id;
    // Indexed by Kind: Pocket PC, Pocket PC with soft keys, Smartphone.
    Role roles[3];
};

class ButtonBehaviourTest : public MenusTest {
protected:
    ButtonBehaviourTest() { section = L"FormButtons"; }

    ControlButton& add_button(const std::wstring& id)
    {
        // The control lives on the heap, so the returned reference survives the move into controls
        // and growth of that list. It dangles once controls is cleared.
        auto button = std::make_unique<ControlButton>(form.get(), id, SKIN_CONTROL);
        ControlButton& made = *button;
        controls.push_back(std::move(button));
        return made;
    }

    // The group of the form's entry whose item is the control's; "none" when it has none.
    std::wstring group_of(const Control& control)
    {
        // An entry is matched by the action it describes, because its own id names the group and
        // not the control. If several entries matched, the last one would win.
        std::wstring group = L"none";
        for (MenuEntry* entry : form->menu_entries.get_entries())
            if (entry->describe().action == control.get_id())
                group = entry->get_id();
        return group;
    }

    std::string flags_of(const ControlButtonBase& button)
    {
        // The first letter comes from the behaviour and the second from the control itself, so
        // "s-" is a button that is drawn but cannot take the focus.
        return std::string(button.behaviour().shown ? "s" : "-") + (button.is_focusable() ? "f" : "-");
    }
};

TEST_F(ButtonBehaviourTest, EachActionTakesItsRoleOnThisDevice)
{
    // The flags, the entry and the Done button vary independently: "ok" with soft keys is neither
    // shown nor focusable, yet has an entry and is an OK button. In the Smartphone column no row
    // expects a Done button, and only "nomenu" stays shown and focusable.
    const std::vector<RoleRow> rows = {
        // id            Pocket PC                 Pocket PC with soft keys            Smartphone
        { L"nothing", { { "sf", L"none", false }, { "sf", L"none", false }, { "--", L"", false } } },
        { L"unknown", { { "sf", L"none", false }, { "sf", L"none", false }, { "--", L"", false } } },
        { L"caption", { { "--", L"none", false }, { "--", L"none", false }, { "--", L"none", false } } },
        { L"border", { { "--", L"none", false }, { "--", L"none", false }, { "--", L"none", false } } },
        { L"close", { { "sf", L"none", false }, { "sf", L"none", false }, { "--", L"", false } } },
        { L"minimize", { { "sf", L"none", false }, { "sf", L"none", false }, { "--", L"none", false } } },
        { L"sysmenu", { { "--", L"none", false }, { "--", L"none", false }, { "--", L"none", false } } },
        { L"ok", { { "--", L"none", true }, { "--", L"#smartphone_ok#", true }, { "--", L"#smartphone_ok#", false } } },
        { L"cancel",
            { { "sf", L"none", false }, { "sf", L"#smartphone_menu#", false }, { "--", L"#smartphone_menu#", false } } },
        { L"yes", { { "sf", L"none", true }, { "sf", L"#smartphone_ok#", true }, { "--", L"#smartphone_ok#", false } } },
        { L"nomenu", { { "sf", L"none", false }, { "sf", L"none", false }, { "sf", L"none", false } } },
        { L"simpleok", { { "--", L"none", true }, { "--", L"none", true }, { "--", L"none", false } } },
    };
    for (const RoleRow& row : rows) {
        // The ids are plain ASCII, so narrowing them character by character keeps them readable in
        // a failure message.
        SCOPED_TRACE(std::string(row.id, row.id + wcslen(row.id)));
        const Role& role = row.roles[device_kind()];
        {
            // The reference is confined to this block because the button is destroyed right after
            // it.
            ControlButton& button = add_button(row.id);
            EXPECT_EQ(flags_of(button), role.flags);
            EXPECT_EQ(group_of(button), role.group);
            EXPECT_EQ(driver::done_button_shown(form->get_window()), role.ok);
        }
        // Going, the button gives its roles up.
        controls.clear();
        // This also gives the next row a clean start: a leftover entry or OK button would distort
        // its result.
        EXPECT_TRUE(form->menu_entries.get_entries().empty());
        EXPECT_FALSE(driver::done_button_shown(form->get_window()));
    }
}

TEST_F(ButtonBehaviourTest, AButtonsItemClicksTheButton)
{
    if (device_kind() == POCKET_PC)
        GTEST_SKIP() << "no soft keys";
    add_button(L"ok");
    // The entry is registered at once, but the bar has to catch up before its keys can be read or
    // pressed.
    settle();
    EXPECT_EQ(driver::soft_keys(form->get_window())[0], L"Ok");
    driver::press_soft_key(0);
    driver::run_until_idle();
    EXPECT_EQ(logic.journal, std::vector<std::wstring> { L"click ok" });
}

TEST_F(ButtonBehaviourTest, TheDoneButtonClicksTheFirstOkButton)
{
    if (device_kind() == SMARTPHONE)
        GTEST_SKIP() << "no Done button";
    // "simpleok" has no soft-key item on any device kind, so the journaled click can only have
    // come through the Done button.
    add_button(L"simpleok");
    driver::press_done();
    driver::run_until_idle();
    EXPECT_EQ(logic.journal, std::vector<std::wstring> { L"click simpleok" });
}

TEST_F(ButtonBehaviourTest, AHiddenButtonsItemIsGoneAndComesBackAtItsOrder)
{
    ControlButton& cancel = add_button(L"cancel");
    ControlMenuItem& help = add_item(L"Help", L"Help", 1, L"#smartphone_menu#");
    // Asks for the entry itself instead of the device kind: on a Pocket PC without soft keys
    // "cancel" gets none.
    if (group_of(cancel) == L"none")
        GTEST_SKIP() << "BUTTON_CANCEL is no soft-key item here";
    // Button items follow the menu controls, whatever their order.
    help.set_z_order(5);
    EXPECT_EQ(tree_text(right_soft_key()), L"Menu[Help,Cancel]");
    cancel.set_visible(false);
    // With one item left the key stops being a "Menu" and becomes that item, so the expected text
    // has no brackets.
    EXPECT_EQ(tree_text(right_soft_key()), L"Help");
    cancel.set_visible(true);
    EXPECT_EQ(tree_text(right_soft_key()), L"Menu[Help,Cancel]");
    cancel.set_text(L"Back");
    cancel.set_enabled(false);
    // The new text and the disabled state, written as a trailing "-", show up in the composed key
    // without the button being hidden and shown again.
    EXPECT_EQ(tree_text(right_soft_key()), L"Menu[Help,Back-]");
}

TEST_F(ButtonBehaviourTest, ACaptionIsTheFormsTitleAtOnce)
{
    ControlButton& caption = add_button(L"caption");
    WCHAR title[32] {};
    // The title is read straight from the window with no settling in between, which is what "at
    // once" means here.
    GetWindowTextW(form->get_window(), title, 32);
    EXPECT_EQ(std::wstring(title), L"Caption");
    caption.set_text(L"Now playing");
    GetWindowTextW(form->get_window(), title, 32);
    EXPECT_EQ(std::wstring(title), L"Now playing");
}

TEST_F(ButtonBehaviourTest, ACloseButtonClosesTheForm)
{
    ControlButton& close = add_button(L"close");
    std::wstring id = close.get_id();
    close.on_command(id);
    driver::run_until_idle();
    // Checked only after the queue has run dry, so the test does not depend on the form closing
    // inside on_command. The journal shows that the logic still got the click.
    EXPECT_TRUE(form->get_impl().is_closed());
    EXPECT_EQ(logic.journal, std::vector<std::wstring> { L"click close" });
}

TEST_F(ButtonBehaviourTest, ASmartphoneSkinButtonIsASoftKeyItemExactlyWhileFocusable)
{
    if (device_kind() != SMARTPHONE)
        GTEST_SKIP() << "Smartphone only";
    ControlButton& nothing = add_button(L"nothing");
    // The empty group means the entry exists. Losing the focus must turn this into "none" and make
    // the button shown, so it is either a soft-key item or drawn on the skin.
    EXPECT_EQ(group_of(nothing), L"");
    nothing.set_focusable(false);
    EXPECT_EQ(group_of(nothing), L"none");
    EXPECT_EQ(flags_of(nothing), "s-");
    nothing.set_focusable(true);
    EXPECT_EQ(group_of(nothing), L"");
    nothing.reload();
    // Reloading must not register the button a second time, hence exactly one entry.
    EXPECT_EQ(form->menu_entries.get_entries().size(), 1u);
}

TEST_F(ButtonBehaviourTest, ASmartphoneCheckBoxItemCarriesItsCheckMark)
{
    if (device_kind() != SMARTPHONE)
        GTEST_SKIP() << "Smartphone only";
    auto box = std::make_unique<ControlCheckBox>(form.get(), L"check", SKIN_CONTROL);
    ControlCheckBox& check = *box;
    controls.push_back(std::move(box));
    EXPECT_EQ(tree_text(right_soft_key()), L"Check");
    check.set_checked(true);
    EXPECT_EQ(tree_text(right_soft_key()), L"Check*");
    settle();
    // Key 1 is the right one. The box is its only item, so pressing the key acts on the box
    // directly and clears the mark set above.
    driver::press_soft_key(1);
    driver::run_until_idle();
    EXPECT_FALSE(check.is_checked());
    EXPECT_EQ(tree_text(right_soft_key()), L"Check");
}

}
