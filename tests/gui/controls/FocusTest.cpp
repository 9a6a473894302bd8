// The focused child: tab order with Tab, Shift+Tab, Up and Down, wraps, modifiers, the focus moving
// away from hidden, disabled and unfocusable children, activation, and the focus chain through
// nested containers.
#include "ControlsFixture.h"

#include "host/testing/ScreenDriver.h"

#include <algorithm>

namespace {

// The modifiers are read from the thread's key state, which follows the keys the GUI thread takes.
void hold_key(WPARAM vk)
{
    cehost::testing::key_down(vk);
    cehost::testing::run_until_idle();
}

void let_go(WPARAM vk)
{
    cehost::testing::key_up(vk);
    cehost::testing::run_until_idle();
}

class Focus : public ThreeProbes {
protected:
    // a, b and c with the skin's tab orders 2, 1 and 3.
    void SetUp() override
    {
        start();
        make_probes();
        form->set_focused(nullptr);
        cehost::testing::run_until_idle();
        journal.clear();
    }
};

struct Step {
    KeyCode key;
    const wchar_t* focused;
    bool moved;
};

void press_steps(Form& form, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        EXPECT_EQ(form.on_key_down(step.key), step.moved) << name_of(form.get_focused());
        EXPECT_EQ(name_of(form.get_focused()), step.focused);
    }
}

TEST_F(Focus, TabVisitsByTabOrderAndAnswersFalseAtTheWrap)
{
    press_steps(*form,
        { { KEY_TAB, L"b", true }, { KEY_TAB, L"a", true }, { KEY_TAB, L"c", true }, { KEY_TAB, L"b", false },
            { KEY_DOWN, L"a", true } });
}

TEST_F(Focus, ShiftTabAndUpGoBackwardAndWrapToTheLast)
{
    press_steps(*form, { { KEY_UP, L"c", true }, { KEY_UP, L"a", true }, { KEY_UP, L"b", true }, { KEY_UP, L"c", false } });
    hold_key(VK_SHIFT);
    press_steps(*form, { { KEY_TAB, L"a", true }, { KEY_TAB, L"b", true }, { KEY_TAB, L"c", false } });
    let_go(VK_SHIFT);
    press_steps(*form, { { KEY_TAB, L"b", false } });
}

// Ctrl+Tab and Alt+Tab belong to the focused child alone; other keys move nothing.
TEST_F(Focus, TabWithControlOrAltAndOtherKeysMoveNothing)
{
    form->set_focused(a.get());
    for (WPARAM modifier : { VK_CONTROL, VK_MENU }) {
        hold_key(modifier);
        EXPECT_FALSE(form->on_key_down(KEY_TAB));
        EXPECT_EQ(form->get_focused(), a.get());
        let_go(modifier);
    }
    EXPECT_FALSE(form->on_key_down(KEY_LEFT));
    EXPECT_FALSE(form->on_key_down(KEY_ENTER));
    EXPECT_EQ(form->get_focused(), a.get());
    a->handles_keys = true;
    hold_key(VK_CONTROL);
    journal.clear();
    EXPECT_TRUE(form->on_key_down(KEY_TAB));
    let_go(VK_CONTROL);
    EXPECT_EQ(journal.front(), L"a key_down 18");
}

// The focused child hears keys first; what it handles goes no further. Key releases and characters
// go to it alone.
TEST_F(Focus, TheFocusedChildHearsKeysFirst)
{
    form->set_focused(a.get());
    a->handles_keys = true;
    journal.clear();
    EXPECT_TRUE(form->on_key_down(KEY_TAB));
    EXPECT_TRUE(form->on_key_up(KEY_TAB));
    EXPECT_TRUE(form->on_char(L"x"));
    EXPECT_EQ(form->get_focused(), a.get());
    EXPECT_EQ(journal, (Journal { L"a key_down 18", L"a key_up 18", L"a char x" }));
    form->set_focused(nullptr);
    EXPECT_FALSE(form->on_key_up(KEY_TAB));
    EXPECT_FALSE(form->on_char(L"x"));
}

// Keys of the device reach the focused child through the form's window while it runs, and Tab
// with Shift held moves the focus back.
TEST_F(Focus, DeviceKeysReachTheFocusedChildWhileTheFormRuns)
{
    using namespace cehost::testing;
    form->set_focused(a.get());
    std::vector<std::wstring> focused;
    auto note = [&] { focused.push_back(name_of(form->get_focused())); };
    run_when_idle({
        [&] { journal.clear(); press_key(VK_RIGHT); },
        [&] { focused.push_back(journal.empty() ? L"" : journal.front()); press_key(VK_TAB); },
        [&] { note(); key_down(VK_SHIFT); press_key(VK_TAB); press_key(VK_TAB); key_up(VK_SHIFT); },
        [&] { note(); form->close(); },
    });
    form->do_modal();
    EXPECT_FALSE(idle_budget_exhausted());
    EXPECT_EQ(focused, (std::vector<std::wstring> { L"a key_down 5", L"c", L"b" }));
}

TEST_F(Focus, WithoutCandidatesTabClearsTheFocus)
{
    form->set_focused(a.get());
    for (Probe* probe : { a.get(), b.get(), c.get() })
        probe->set_focusable(false);
    EXPECT_EQ(form->get_focused(), nullptr);
    form->set_focused(b.get());
    EXPECT_FALSE(form->on_key_down(KEY_TAB));
    EXPECT_EQ(form->get_focused(), nullptr);
}

// Hidden and disabled children are no candidates; the focus leaves them forward by tab order.
TEST_F(Focus, FocusLeavesHiddenDisabledAndUnfocusableChildren)
{
    form->set_focused(c.get());
    c->set_visible(false);
    EXPECT_EQ(form->get_focused(), b.get()) << "forward from the last wraps to the first";
    b->set_enabled(false);
    EXPECT_EQ(form->get_focused(), a.get());
    a->set_focusable(false);
    EXPECT_EQ(form->get_focused(), nullptr) << "no candidate is left";
    // Becoming enabled never takes the focus; becoming visible does while the owner has none.
    b->set_enabled(true);
    EXPECT_EQ(form->get_focused(), nullptr);
    c->set_visible(true);
    EXPECT_EQ(form->get_focused(), c.get());
    b->set_visible(true);
    EXPECT_EQ(form->get_focused(), c.get());
}

// Only an active Container reports and notifies its focus. Activating it without a focused child
// chooses the first by tab order, which hears the gain twice.
TEST_F(Focus, ActivationChoosesByTabOrderAndNotifies)
{
    form->set_active(false);
    form->set_focused(nullptr);
    journal.clear();
    form->set_active(true);
    EXPECT_EQ(journal, (Journal { L"b focus_gained", L"b focus_gained" }));
    EXPECT_TRUE(b->has_focus());
    journal.clear();
    form->on_key_down(KEY_TAB);
    EXPECT_EQ(journal, (Journal { L"b key_down 18", L"b focus_lost", L"a focus_gained" }));
    journal.clear();
    form->set_active(false);
    EXPECT_EQ(journal, (Journal { L"a focus_lost" }));
    EXPECT_FALSE(a->has_focus());
    EXPECT_EQ(form->get_focused(), a.get());
    journal.clear();
    form->set_focused(c.get());
    EXPECT_TRUE(journal.empty()) << "an inactive Container sends no focus notifications";
}

// The leaf that has the focus: down the focused children while their containers are active.
std::wstring focused_leaf(Container& top)
{
    Container* container = &top;
    std::wstring path;
    while (container && container->get_focused()) {
        Control* focused = container->get_focused();
        if (!container->is_focused(focused))
            return path + L"(inactive)";
        path += (path.empty() ? L"" : L"/") + name_of(focused);
        container = focused->inner_container();
    }
    return path;
}

// Tab orders from the skin: form: a 2, outer 3; Outer: x 1, inner 2; Inner: p 1, q 2.
class NestedFocus : public ControlsTest {
protected:
    void SetUp() override
    {
        start();
        a = std::make_unique<Probe>(form.get(), L"a", journal);
        outer = std::make_unique<Nest>(form.get(), L"outer", L"Outer", journal);
        x = std::make_unique<Probe>(&outer->container(), L"x", journal);
        inner = std::make_unique<Nest>(&outer->container(), L"inner", L"Inner", journal);
        p = std::make_unique<Probe>(&inner->container(), L"p", journal);
        q = std::make_unique<Probe>(&inner->container(), L"q", journal);
        form->set_active(false);
        form->set_focused(a.get());
        form->set_active(true);
        journal.clear();
    }

    void TearDown() override
    {
        q.reset();
        p.reset();
        inner.reset();
        x.reset();
        outer.reset();
        a.reset();
        ControlsTest::TearDown();
    }

    std::unique_ptr<Probe> a;
    std::unique_ptr<Nest> outer;
    std::unique_ptr<Probe> x;
    std::unique_ptr<Nest> inner;
    std::unique_ptr<Probe> p;
    std::unique_ptr<Probe> q;
};

// A wrap inside a nested Container answers false, so its owner moves the focus past it.
TEST_F(NestedFocus, TabWalksIntoAndOutOfNestedContainers)
{
    struct Expected {
        const wchar_t* leaf;
        bool moved;
    };
    const Expected steps[] = {
        { L"outer/x", true },
        { L"outer/inner/p", true },
        { L"outer/inner/q", true },
        { L"a", false },
        { L"outer/x", true },
    };
    EXPECT_EQ(focused_leaf(*form), L"a");
    for (const Expected& step : steps) {
        EXPECT_EQ(form->on_key_down(KEY_TAB), step.moved) << step.leaf;
        EXPECT_EQ(focused_leaf(*form), step.leaf);
    }
    // Back from the first child of Outer wraps there, so the form moves back past outer.
    hold_key(VK_SHIFT);
    EXPECT_TRUE(form->on_key_down(KEY_TAB));
    let_go(VK_SHIFT);
    EXPECT_EQ(focused_leaf(*form), L"a");
}

// A child taking the focus makes every container on the way take it in its own owner, up to the
// form, whose logic hears the request once.
TEST_F(NestedFocus, TakingTheFocusClimbsToTheForm)
{
    q->take_focus();
    EXPECT_EQ(focused_leaf(*form), L"outer/inner/q");
    EXPECT_TRUE(q->has_focus());
    EXPECT_FALSE(a->has_focus());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), L"logic focus_request"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), L"a focus_lost"), 1);
    // A plain control swallows the request: nothing reaches the logic.
    journal.clear();
    a->on_focus_request();
    EXPECT_TRUE(journal.empty());
}

}
