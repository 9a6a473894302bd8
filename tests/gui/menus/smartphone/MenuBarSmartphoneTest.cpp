// The Smartphone's soft keys show and do what the form's entries compose at the moment, and the
// Back key is the form's first, the program's last.
#include "gui/forms/FormImpl.h"
#include "tests/gui/menus/MenusFixture.h"

#include <commctrl.h>

namespace {

// A focused control that says which keys reach it and may take Escape itself.
class KeyProbe : public Control {
public:
    // The probe keeps a reference to the journal and copies nothing, so the vector must outlive
    // every call the probe gets.
    KeyProbe(Container* owner, std::vector<std::wstring>& journal)
        : Control(owner, L"probe", PLAIN_CONTROL)
        , journal(journal)
    {
    }

    // Each key is journaled before the answer is decided, so a key the probe declines shows up
    // too. True means the key is taken, which happens only for Escape while takes_escape is set.
    bool on_key_down(KeyCode key) override
    {
        journal.push_back(L"down " + std::to_wstring(key));
        return key == KEY_ESCAPE && takes_escape;
    }
    // Releases are journaled but never claimed, whatever became of the matching press.
    bool on_key_up(KeyCode key) override
    {
        journal.push_back(L"up " + std::to_wstring(key));
        return false;
    }

    bool takes_escape { false };

private:
    std::vector<std::wstring>& journal;
};

class MenuBarSmartphoneTest : public MenusTest {
protected:
    std::vector<std::wstring> keys() { return driver::soft_keys(form->get_window()); }

    // Index 0 is the left key and 1 the right. The loop runs until idle, so commands and menus
    // caused by the press are over before a test looks at them.
    void press_soft_key(int index)
    {
        driver::press_soft_key(index);
        driver::run_until_idle();
    }
    void press_back()
    {
        driver::press_back();
        driver::run_until_idle();
    }

    // A control of the form that has the focus.
    KeyProbe& focused_probe()
    {
        auto probe = std::make_unique<KeyProbe>(form.get(), key_journal);
        // The reference stays valid after the move below, since moving the unique_ptr hands over
        // the pointer and leaves the object where it is.
        KeyProbe& made = *probe;
        controls.push_back(std::move(probe));
        form->set_active(true);
        made.take_focus();
        return made;
    }

    std::vector<std::wstring> key_journal;
};

// One press of Back reaches the focused control as two keys, and both go down before either comes
// up.
const std::vector<std::wstring> escape_and_back = { L"down 8", L"down 11", L"up 8", L"up 11" };

TEST_F(MenuBarSmartphoneTest, TheKeysShowTheComposedTexts)
{
    // Before any entry exists the bar already has both keys, with empty texts.
    EXPECT_EQ(keys(), (std::vector<std::wstring> { L"", L"" }));
    add_item(L"Play", L":)", 1, L"#smartphone_ok#");
    add_popup(L"Menu", L"Options", 2, L"#smartphone_menu#");
    logic.fill(L"Menu", { L"Stop", L"Random" });
    settle();
    // A key with a single entry takes that entry's text. For a popup that is its own text, not
    // those of the items inside it.
    EXPECT_EQ(keys(), (std::vector<std::wstring> { L":)", L"Options" }));
    for (const auto& button : driver::menu_bar_buttons(form->get_window()))
        EXPECT_EQ(button.state, TBSTATE_ENABLED);
}

TEST_F(MenuBarSmartphoneTest, AOneItemKeySendsItsActionWithoutAMenu)
{
    add_item(L"Play", L"Play", 1, L"#smartphone_ok#");
    settle();
    press_soft_key(0);
    EXPECT_EQ(logic.commands(), Commands { L"Play" });
    // Without this check, a menu with one line that sent the same command would pass as well.
    EXPECT_TRUE(driver::popups().empty());
}

TEST_F(MenuBarSmartphoneTest, ADisabledOneItemKeyDoesNothing)
{
    add_item(L"Play", L"Play", 1, L"#smartphone_ok#").set_enabled(false);
    settle();
    press_soft_key(0);
    // The right key has no entry at all here, and pressing it must be just as silent as pressing
    // the disabled one.
    press_soft_key(1);
    EXPECT_EQ(logic.commands(), Commands {});
}

TEST_F(MenuBarSmartphoneTest, AKeyOfSeveralItemsRisesFromTheBottomCornerOnItsSide)
{
    add_item(L"Play", L"Play", 1, L"#smartphone_ok#");
    add_item(L"Pause", L"Pause", 2, L"#smartphone_ok#");
    add_popup(L"Menu", L"Options", 3, L"#smartphone_menu#");
    logic.fill(L"Menu", { L"Stop", L"Random" });
    settle();
    Point origin;
    Point area;
    get_work_area(origin, area, true);
    struct Press {
        int key;
        const wchar_t* choice;
        UINT align;
        int x;
        Commands commands;
    };
    // The fixture's command list grows over the rows, so each row expects all commands so far. The
    // last row dismisses its menu and therefore expects the same two as the row before it.
    const std::vector<Press> presses = {
        { 0, L"Pause", TPM_LEFTALIGN, 0, { L"Pause" } },
        { 1, L"Random", TPM_RIGHTALIGN, area.x, { L"Pause", L"Random" } },
        { 1, nullptr, TPM_RIGHTALIGN, area.x, { L"Pause", L"Random" } },
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.key);
        if (press.choice)
            driver::choose_popup_item(press.choice);
        else
            driver::dismiss_popup();
        // The choice or dismissal is arranged above, before the press, because the press returns
        // only when the menu is already over.
        press_soft_key(press.key);
        const auto shown = driver::popups().back();
        // The anchor is in client coordinates, one pixel below the work area: x is 0 for the left
        // key and the full width for the right one. It has to be converted, as popup menus are
        // placed in screen coordinates.
        POINT expected { press.x, area.y + 1 };
        ClientToScreen(form->get_window(), &expected);
        // TPM_BOTTOMALIGN makes the menu grow upwards from the anchor, and TPM_RETURNCMD makes the
        // choice come back as the call's result instead of as a WM_COMMAND message.
        EXPECT_EQ(shown.flags, press.align | TPM_BOTTOMALIGN | TPM_RETURNCMD);
        EXPECT_EQ(shown.at.x, expected.x);
        EXPECT_EQ(shown.at.y, expected.y);
        EXPECT_EQ(logic.commands(), press.commands);
    }
}

TEST_F(MenuBarSmartphoneTest, AKeyIsComposedAgainAtThePress)
{
    add_item(L"Play", L"Play", 1, L"#smartphone_ok#");
    ControlMenuItem& pause = add_item(L"Pause", L"Pause", 2, L"#smartphone_ok#");
    settle();
    // Two entries on one key give it a common text in place of either entry's own.
    EXPECT_EQ(keys()[0], L"Action");
    // Hidden between the rebuild and the press, before the window handled any message.
    pause.set_visible(false);
    press_soft_key(0);
    // With Pause hidden only one entry is left, so the press sends Play directly, although the key
    // was last built for two.
    EXPECT_EQ(logic.commands(), Commands { L"Play" });
    EXPECT_TRUE(driver::popups().empty());
}

TEST_F(MenuBarSmartphoneTest, AFailedBarIsMadeAtTheNextMessageWithoutAnotherChange)
{
    // The fixture's form has its bar already; a new form meets the refusal.
    driver::refuse_menu_bars(1);
    Form second(nullptr, *properties, L"FormMenus", &logic);
    ControlMenuMain menu(second, L"MenuMain", SKIN_CONTROL);
    ControlMenuItem play(second, L"Play", L"Play", 1, L"#smartphone_ok#");
    // WM_NULL asks for nothing itself. It only gives the form a message to handle, and the attempt
    // to make the bar meets the one refusal.
    SendMessageW(second.get_window(), WM_NULL, 0, 0);
    EXPECT_TRUE(driver::soft_keys(second.get_window()).empty());
    // No entry changed since the refusal, so the bar seen next can only come from trying again.
    SendMessageW(second.get_window(), WM_NULL, 0, 0);
    EXPECT_EQ(driver::soft_keys(second.get_window()), (std::vector<std::wstring> { L"Play", L"" }));
}

TEST_F(MenuBarSmartphoneTest, BackUnusedByATopLevelFormNavigatesBackOnceAtTheRelease)
{
    focused_probe();
    press_back();
    EXPECT_EQ(key_journal, escape_and_back);
    // The press arrives as four key events, yet it may navigate only once.
    EXPECT_EQ(driver::navigate_back_count(), 1);
}

TEST_F(MenuBarSmartphoneTest, BackTakenByTheFormIsNotArmedAndItsReleaseStillOffered)
{
    focused_probe().takes_escape = true;
    press_back();
    // Taking Escape on the way down does not swallow the rest: the second key and both releases
    // still arrive.
    EXPECT_EQ(key_journal, (std::vector<std::wstring> { L"down 8", L"down 11", L"up 8", L"up 11" }));
    EXPECT_EQ(driver::navigate_back_count(), 0);
}

TEST_F(MenuBarSmartphoneTest, BackOnAChildFormNeverNavigates)
{
    // The parent passed first is what makes this form a child. Apart from that the probe declines
    // Escape just as in the top-level case.
    Form child(form.get(), *properties, L"ChildMenus", &logic);
    ControlMenuMain menu(child, L"MenuMain", SKIN_CONTROL);
    KeyProbe probe(&child, key_journal);
    child.set_active(true);
    probe.take_focus();
    SetForegroundWindow(child.get_window());
    SendMessageW(child.get_window(), WM_NULL, 0, 0);
    driver::run_until_idle();
    press_back();
    EXPECT_EQ(key_journal, escape_and_back);
    EXPECT_EQ(driver::navigate_back_count(), 0);
}

TEST_F(MenuBarSmartphoneTest, BackInANativeEditFieldDeletesThereAndNeverReachesTheForm)
{
    focused_probe();
    // The field is a plain window inside the form's window and not one of the form's controls, so
    // the form learns of its keys only if they are passed on.
    HWND edit = CreateWindowExW(0, L"edit", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 100, 30,
        form->get_window(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"abc");
    // The caret goes behind the last letter, so deleting backwards turns "abc" into "ab".
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SetFocus(edit);
    press_back();
    WCHAR text[8] {};
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::wstring(text), L"ab");
    // The probe had the focus before the field took it, so an empty journal shows that the keys
    // were not offered to it as well.
    EXPECT_EQ(key_journal, std::vector<std::wstring> {});
    EXPECT_EQ(driver::navigate_back_count(), 0);
    DestroyWindow(edit);
}

}
