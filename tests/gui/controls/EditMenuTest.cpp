// The edit field's context menu and clipboard on a Pocket PC: which items a state offers, what a
// chosen item does, a held press opening the menu where the stylus is, and what a paste takes from
// clipboard blocks of every shape.
#include "EditFixture.h"

#if !CONTROLS_TEST_SMARTPHONE

namespace {

namespace driver = cehost::testing;

// Runs the field without a modal loop: a test sets text and selection, opens the menu through the
// context key or a held stylus, and reads the result from the host's list of shown popups, the
// field's state and the clipboard. A menu choice is handed to the host before the menu opens.
class EditMenu : public EditTest {
protected:
    void SetUp() override { start("pocketpc"); }

    // The text goes in first because a selection is clamped to the text the field holds at that
    // moment.
    void prepare(const wchar_t* text, int anchor, int caret)
    {
        edit->set_text(text);
        edit->set_selection(anchor, caret);
    }

    // The anchor comes before the caret, so a selection made backwards reads differently: "5,0"
    // and not "0,5".
    std::wstring state() const
    {
        return L"\"" + edit->get_text() + L"\" " + std::to_wstring(edit->get_anchor()) + L","
            + std::to_wstring(edit->get_caret());
    }
};

struct Offer {
    const char* what;
    const wchar_t* text;
    int anchor;
    int caret;
    bool readonly;
    // 0 shows the text plainly.
    wchar_t password;
    // Cut, Copy, Paste, Delete, Select All.
    std::vector<bool> enabled;
};

TEST_F(EditMenu, OffersWhatTheStateAllows)
{
    // Select All is offered only while it would change something, so it is gray for an empty field
    // and for a whole selection in either direction. A password can be replaced or deleted but not
    // copied out, which rules out Cut as well.
    const Offer offers[] = {
        { "empty field", L"", 0, 0, false, 0, { false, false, true, false, false } },
        { "no selection", L"hello", 2, 2, false, 0, { false, false, true, false, true } },
        { "part selected", L"hello", 1, 3, false, 0, { true, true, true, true, true } },
        { "all selected backwards", L"hello", 5, 0, false, 0, { true, true, true, true, false } },
        { "read-only", L"hello", 1, 3, true, 0, { false, true, false, false, true } },
        { "password", L"hello", 1, 3, false, L'*', { false, false, true, true, true } },
    };
    for (const Offer& offer : offers) {
        // One field serves all rows, so both settings are written each round; otherwise the
        // read-only row would carry over into the password row.
        edit->set_readonly(offer.readonly);
        edit->set_password_char(offer.password);
        prepare(offer.text, offer.anchor, offer.caret);
        ASSERT_TRUE(edit->on_key_down(KEY_APPS)) << offer.what;
        ASSERT_FALSE(driver::popups().empty());
        // Popups of earlier rows stay in the list; the last one belongs to this row.
        const driver::PopupShown popup = driver::popups().back();
        const std::vector<std::wstring> labels { L"Cut", L"Copy", L"Paste", L"Delete", L"", L"Select All" };
        ASSERT_EQ(popup.items, labels) << offer.what;
        std::vector<bool> enabled;
        // The separator is the empty label among the six, so five flags remain to compare with the
        // row.
        for (const driver::MenuItemShown& item : popup.menu)
            if (!item.separator)
                enabled.push_back(!item.grayed);
        EXPECT_EQ(enabled, offer.enabled) << offer.what;
    }
}

// The context key opens the menu at the caret, half-way down the text area.
TEST_F(EditMenu, TheContextKeyOpensTheMenuAtTheCaret)
{
    prepare(L"hello", 2, 2);
    ASSERT_TRUE(driver::run_until_idle());
    edit->on_key_down(KEY_APPS);
    // The text area starts at 42 and is 16 high, so its middle is at 50.
    POINT at { 12 + width(L"he"), 42 + 8 };
    ClientToScreen(form->get_window(), &at);
    ASSERT_FALSE(driver::popups().empty());
    EXPECT_EQ(driver::popups().back().at.x, at.x);
    EXPECT_EQ(driver::popups().back().at.y, at.y);
    // Left and top alignment are zero flags and show only as the absence of the others.
    EXPECT_EQ(driver::popups().back().flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN | TPM_VCENTERALIGN | TPM_BOTTOMALIGN), 0u);
}

struct Choice {
    const wchar_t* label;
    const wchar_t* state;
    const wchar_t* clipboard;
};

TEST_F(EditMenu, AChosenItemActs)
{
    const Choice choices[] = {
        { L"Cut", L"\"ho\" 1,1", L"ell" },
        { L"Copy", L"\"hello\" 1,4", L"ell" },
        { L"Paste", L"\"hXYo\" 3,3", L"XY" },
        { L"Delete", L"\"ho\" 1,1", L"XY" },
        { L"Select All", L"\"hello\" 0,5", L"XY" },
        { nullptr, L"\"hello\" 1,4", L"XY" },
    };
    for (const Choice& choice : choices) {
        // Cut and Copy leave "ell" behind, so each round starts from "XY" again.
        put_clipboard_text(L"XY");
        prepare(L"hello", 1, 4);
        // The answer is set before the key because the state is checked as soon as the key call
        // returns.
        if (choice.label)
            driver::choose_popup_item(choice.label);
        else
            driver::dismiss_popup();
        edit->on_key_down(KEY_APPS);
        const std::wstring label = choice.label ? choice.label : L"(dismissed)";
        EXPECT_EQ(state(), choice.state) << label;
        EXPECT_EQ(clipboard_text(), choice.clipboard) << label;
    }
}

// A held press is a context press: the menu opens at the stylus.
TEST_F(EditMenu, AHoldOpensTheMenuWhereTheStylusIs)
{
    edit->set_text(L"hello");
    ASSERT_TRUE(driver::run_until_idle());
    const POINT at = gap(2);
    driver::choose_popup_item(L"Select All");
    driver::hold(at.x, at.y, 2000);
    ASSERT_TRUE(driver::run_until_idle());
    ASSERT_EQ(driver::popups().size(), 1u);
    EXPECT_EQ(driver::popups().back().at.x, at.x);
    EXPECT_EQ(driver::popups().back().at.y, at.y);
    EXPECT_EQ(state(), L"\"hello\" 0,5");
}

struct Block {
    const char* what;
    std::wstring units;
    // The size of the clipboard block, which may be smaller or larger than the units take.
    size_t bytes;
    const wchar_t* state;
};

constexpr size_t unit = sizeof(WCHAR);

// Each block is pasted over "ell" in "hello".
TEST_F(EditMenu, PasteTakesTheTextOfTheBlockOnly)
{
    // Strings with an inner 0 are built with a length, since a plain literal would end there.
    // Pasting "X\r\nY\tZ" keeps three characters, so the caret lands at 1 + 3 = 4. A block of only
    // a terminator still replaces the selection, leaving "ho", while a size that is no whole
    // number of units changes nothing.
    const Block blocks[] = {
        { "text and terminator", std::wstring(L"XY\0", 3), 3 * unit, L"\"hXYo\" 3,3" },
        { "nothing after the first 0", std::wstring(L"XY\0ZZ\0", 6), 6 * unit, L"\"hXYo\" 3,3" },
        { "a block larger than its text", std::wstring(L"XY\0QQ", 5), 40 * unit, L"\"hXYo\" 3,3" },
        { "the last unit is taken for the terminator", L"XYZ", 3 * unit, L"\"hXYo\" 3,3" },
        { "line breaks and tabs dropped", std::wstring(L"X\r\nY\tZ\0", 7), 7 * unit, L"\"hXYZo\" 4,4" },
        { "a size of no whole units", std::wstring(L"XY\0", 3), 3 * unit - 1, L"\"hello\" 1,4" },
        { "one byte", L"X", 1, L"\"hello\" 1,4" },
        { "only a terminator", std::wstring(L"\0", 1), unit, L"\"ho\" 1,1" },
    };
    for (const Block& block : blocks) {
        put_clipboard(block.units, block.bytes);
        prepare(L"hello", 1, 4);
        edit->paste();
        EXPECT_EQ(state(), block.state) << block.what;
    }
}

} // namespace

#endif
