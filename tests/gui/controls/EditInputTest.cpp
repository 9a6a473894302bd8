// The edit field on a Pocket PC, where it edits by itself: sequences of what a user does (typing,
// Back, selection by stylus and keys, word moves, cut, copy, paste, a new text from code), each
// step followed by the text, anchor and caret the user expects, with caret and anchor inside the
// text after every step. Driven through the host's stylus and keys while the form runs.
#include "EditFixture.h"

#include <aygshell.h>

#if !CONTROLS_TEST_SMARTPHONE

namespace {

namespace driver = cehost::testing;

struct Op {
    enum Kind { TYPE, KEY, CTRL, SHIFT, TAP, DRAG, DOUBLE_TAP, SET_TEXT, EMPTY_CHAR, SELECT, CLIPBOARD, READONLY };
    Kind kind;
    std::wstring text;
    int a { 0 };
    int b { 0 };
};

Op type(const wchar_t* text) { return { Op::TYPE, text }; }
Op key(int vk) { return { Op::KEY, L"", vk }; }
Op ctrl(int vk) { return { Op::CTRL, L"", vk }; }
Op shift(int vk) { return { Op::SHIFT, L"", vk }; }
Op tap(int gap) { return { Op::TAP, L"", gap }; }
Op drag(int from, int to) { return { Op::DRAG, L"", from, to }; }
Op double_tap(int gap) { return { Op::DOUBLE_TAP, L"", gap }; }
Op set_text(const wchar_t* text) { return { Op::SET_TEXT, text }; }
Op empty_char() { return { Op::EMPTY_CHAR, L"" }; }
Op select(int anchor, int caret) { return { Op::SELECT, L"", anchor, caret }; }
Op clipboard(const wchar_t* text) { return { Op::CLIPBOARD, text }; }
Op readonly() { return { Op::READONLY, L"" }; }

struct Step {
    Op op;
    const wchar_t* text;
    int anchor;
    int caret;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Sequence& sequence, std::ostream* os) { *os << sequence.name; }

std::wstring state_text(const std::wstring& text, int anchor, int caret)
{
    return L"\"" + text + L"\" " + std::to_wstring(anchor) + L"," + std::to_wstring(caret);
}

class EditSequence : public EditTest, public ::testing::WithParamInterface<Sequence> {
protected:
    void perform(const Op& op)
    {
        switch (op.kind) {
        case Op::TYPE:
            driver::type(op.text);
            break;
        case Op::KEY:
            driver::press_key(WPARAM(op.a));
            break;
        case Op::CTRL:
        case Op::SHIFT: {
            const WPARAM modifier = op.kind == Op::CTRL ? VK_CONTROL : VK_SHIFT;
            driver::key_down(modifier);
            driver::press_key(WPARAM(op.a));
            driver::key_up(modifier);
            break;
        }
        case Op::TAP: {
            const POINT at = gap(op.a);
            driver::tap(at.x, at.y);
            break;
        }
        case Op::DRAG: {
            const POINT from = gap(op.a);
            const POINT to = gap(op.b);
            driver::drag(from.x, from.y, to.x, to.y);
            break;
        }
        case Op::DOUBLE_TAP: {
            const POINT at = gap(op.a);
            driver::double_tap(at.x, at.y);
            break;
        }
        case Op::SET_TEXT:
            edit->set_text(op.text);
            break;
        case Op::EMPTY_CHAR:
            // What an input method reports for a composition that ends in nothing.
            form->on_char(L"");
            break;
        case Op::SELECT:
            edit->set_selection(op.a, op.b);
            break;
        case Op::CLIPBOARD:
            put_clipboard_text(op.text);
            break;
        case Op::READONLY:
            edit->set_readonly(true);
            break;
        }
    }

    std::wstring observe()
    {
        const int length = int(edit->get_text().size());
        EXPECT_GE(edit->get_anchor(), 0);
        EXPECT_GE(edit->get_caret(), 0);
        EXPECT_LE(edit->get_anchor(), length);
        EXPECT_LE(edit->get_caret(), length);
        return state_text(edit->get_text(), edit->get_anchor(), edit->get_caret());
    }
};

TEST_P(EditSequence, LeavesTheTextAUserExpects)
{
    start("pocketpc");
    const std::vector<Step>& steps = GetParam().steps;
    std::vector<std::wstring> expected;
    for (const Step& step : steps)
        expected.push_back(state_text(step.text, step.anchor, step.caret));
    std::vector<std::wstring> seen;
    std::vector<std::function<void()>> actions;
    actions.push_back([&] {
        form->set_focused(edit.get());
        perform(steps[0].op);
    });
    for (size_t i = 1; i < steps.size(); ++i)
        actions.push_back([&, i] {
            seen.push_back(observe());
            perform(steps[i].op);
        });
    actions.push_back([&] {
        seen.push_back(observe());
        form->close();
    });
    driver::run_when_idle(actions);
    form->do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_EQ(seen, expected);
}

// "ab cd" has its gaps at 0..5; the second word starts at 3.
INSTANTIATE_TEST_SUITE_P(Edit, EditSequence, ::testing::Values(
    Sequence { "TypingAndBack", {
        { type(L"hello"), L"hello", 5, 5 },
        { key(VK_BACK), L"hell", 4, 4 },
        { key(VK_LEFT), L"hell", 3, 3 },
        { key(VK_BACK), L"hel", 2, 2 },
        { key(VK_HOME), L"hel", 0, 0 },
        { key(VK_BACK), L"hel", 0, 0 },
        { key(VK_DELETE), L"el", 0, 0 },
        { key(VK_END), L"el", 2, 2 },
        { key(VK_DELETE), L"el", 2, 2 } } },
    Sequence { "TypingReplacesTheSelection", {
        { type(L"hello"), L"hello", 5, 5 },
        { shift(VK_LEFT), L"hello", 5, 4 },
        { shift(VK_LEFT), L"hello", 5, 3 },
        { type(L"p"), L"help", 4, 4 },
        { shift(VK_HOME), L"help", 4, 0 },
        { type(L"x"), L"x", 1, 1 } } },
    // Made right to left the caret is at the selection's start, and the character before it goes too.
    Sequence { "BackWithASelectionRightToLeft", {
        { type(L"hello"), L"hello", 5, 5 },
        { shift(VK_LEFT), L"hello", 5, 4 },
        { shift(VK_LEFT), L"hello", 5, 3 },
        { key(VK_BACK), L"he", 2, 2 } } },
    Sequence { "BackWithASelectionLeftToRight", {
        { type(L"hello"), L"hello", 5, 5 },
        { key(VK_HOME), L"hello", 0, 0 },
        { shift(VK_RIGHT), L"hello", 0, 1 },
        { shift(VK_RIGHT), L"hello", 0, 2 },
        { key(VK_BACK), L"llo", 0, 0 } } },
    Sequence { "WordMoves", {
        { type(L"ab cd"), L"ab cd", 5, 5 },
        { ctrl(VK_LEFT), L"ab cd", 3, 3 },
        { ctrl(VK_LEFT), L"ab cd", 0, 0 },
        { ctrl(VK_RIGHT), L"ab cd", 3, 3 },
        { ctrl(VK_RIGHT), L"ab cd", 5, 5 } } },
    // With only spaces before the caret a word move left goes to 0 and stays there.
    Sequence { "WordLeftOverLeadingSpaces", {
        { type(L"  ab"), L"  ab", 4, 4 },
        { ctrl(VK_LEFT), L"  ab", 2, 2 },
        { ctrl(VK_LEFT), L"  ab", 0, 0 },
        { ctrl(VK_LEFT), L"  ab", 0, 0 },
        { key(VK_RIGHT), L"  ab", 1, 1 },
        { ctrl(VK_LEFT), L"  ab", 0, 0 },
        { set_text(L" ab"), L" ab", 0, 0 },
        { ctrl(VK_LEFT), L" ab", 0, 0 } } },
    Sequence { "StylusPlacesAndSelects", {
        { type(L"hello"), L"hello", 5, 5 },
        { tap(1), L"hello", 1, 1 },
        { drag(2, 4), L"hello", 2, 4 },
        { type(L"X"), L"heXo", 3, 3 },
        { drag(4, 0), L"heXo", 4, 0 },
        { key(VK_DELETE), L"", 0, 0 } } },
    // A double tap takes the word and the spaces after it.
    Sequence { "DoubleTapSelectsAWord", {
        { type(L"ab cd"), L"ab cd", 5, 5 },
        { double_tap(1), L"ab cd", 0, 3 },
        { type(L"x"), L"xcd", 1, 1 },
        { double_tap(2), L"xcd", 0, 3 } } },
    Sequence { "CutAndPaste", {
        { type(L"hello"), L"hello", 5, 5 },
        { shift(VK_HOME), L"hello", 5, 0 },
        { ctrl('X'), L"", 0, 0 },
        { type(L"ab"), L"ab", 2, 2 },
        { ctrl('V'), L"abhello", 7, 7 },
        { key(VK_LEFT), L"abhello", 6, 6 },
        { shift(VK_INSERT), L"abhellhelloo", 11, 11 } } },
    // Copying or cutting nothing keeps what the user has on the clipboard.
    Sequence { "EmptySelectionKeepsTheClipboard", {
        { type(L"keep"), L"keep", 4, 4 },
        { shift(VK_HOME), L"keep", 4, 0 },
        { ctrl('C'), L"keep", 4, 0 },
        { key(VK_END), L"keep", 4, 4 },
        { ctrl('C'), L"keep", 4, 4 },
        { ctrl('X'), L"keep", 4, 4 },
        { shift(VK_DELETE), L"keep", 4, 4 },
        { ctrl('V'), L"keepkeep", 8, 8 } } },
    Sequence { "PasteDropsLineBreaks", {
        { clipboard(L"one\r\ntwo\tthree"), L"", 0, 0 },
        { ctrl('V'), L"onetwothree", 11, 11 },
        { select(0, 3), L"onetwothree", 0, 3 },
        { shift(VK_DELETE), L"twothree", 0, 0 },
        { ctrl(VK_INSERT), L"twothree", 0, 0 },
        { shift(VK_INSERT), L"onetwothree", 3, 3 } } },
    // The new text is shorter than where the caret was: it lands at the new end, and typing goes on.
    Sequence { "NewTextFromCodeClampsTheCaret", {
        { type(L"hello world"), L"hello world", 11, 11 },
        { key(VK_LEFT), L"hello world", 10, 10 },
        { shift(VK_LEFT), L"hello world", 10, 9 },
        { set_text(L"hi"), L"hi", 2, 2 },
        { type(L"!"), L"hi!", 3, 3 },
        { key(VK_BACK), L"hi", 2, 2 },
        { set_text(L"longer"), L"longer", 6, 6 },
        { key(VK_HOME), L"longer", 0, 0 },
        { set_text(L"x"), L"x", 0, 0 },
        { select(-5, 1000), L"x", 0, 1 } } },
    // An empty character event clears the field, wherever the caret was.
    Sequence { "EmptyCharacterEventClearsTheField", {
        { type(L"hello"), L"hello", 5, 5 },
        { key(VK_LEFT), L"hello", 4, 4 },
        { key(VK_LEFT), L"hello", 3, 3 },
        { empty_char(), L"", 0, 0 },
        { type(L"x"), L"x", 1, 1 },
        { key(VK_BACK), L"", 0, 0 } } },
    Sequence { "ReadOnlyKeepsTheText", {
        { type(L"abc"), L"abc", 3, 3 },
        { readonly(), L"abc", 3, 3 },
        { type(L"d"), L"abc", 3, 3 },
        { key(VK_BACK), L"abc", 3, 3 },
        { key(VK_LEFT), L"abc", 2, 2 },
        { key(VK_DELETE), L"abc", 2, 2 },
        { shift(VK_HOME), L"abc", 2, 0 },
        { ctrl('X'), L"abc", 2, 0 },
        { ctrl('V'), L"abc", 2, 0 } } }),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// The input panel rises while a field that takes typing has the focus.
TEST_F(EditTest, TheInputPanelFollowsTheFocus)
{
    start("pocketpc");
    Probe other(form.get(), L"other", journal);
    form->set_active(true);
    const size_t before = driver::sip_preferences().size();
    form->set_focused(edit.get());
    form->set_focused(&other);
    edit->set_readonly(true);
    form->set_focused(edit.get());
    form->set_focused(&other);
    const std::vector<std::pair<HWND, DWORD>> all = driver::sip_preferences();
    std::vector<DWORD> asked;
    for (size_t i = before; i < all.size(); ++i)
        if (all[i].first == form->get_window())
            asked.push_back(all[i].second);
    EXPECT_EQ(asked, (std::vector<DWORD> { SIP_UP, SIP_DOWN, SIP_DOWN }));
}

} // namespace

#endif
