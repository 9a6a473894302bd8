// Events climb from the control that raises them through every Container and the panels that
// embed them to the form's logic, in order and with their senders; any class on the way may take
// one; a Container without a listener drops them.
#include "ControlsFixture.h"

namespace {

// A panel that handles commands itself and lets every other event climb on.
class CommandTaker : public Nest {
public:
    using Nest::Nest;
    void on_command(std::wstring& command) override { taken.push_back(command); }
    std::vector<std::wstring> taken;
};

class Climbing : public ControlsTest {
protected:
    void SetUp() override
    {
        start();
        a = std::make_unique<Probe>(form.get(), L"a", journal);
        outer = std::make_unique<CommandTaker>(form.get(), L"outer", L"Outer", journal);
        inner = std::make_unique<Nest>(&outer->container(), L"inner", L"Inner", journal);
        q = std::make_unique<Probe>(&inner->container(), L"q", journal);
        journal.clear();
    }

    void TearDown() override
    {
        q.reset();
        inner.reset();
        outer.reset();
        a.reset();
        ControlsTest::TearDown();
    }

    std::unique_ptr<Probe> a;
    std::unique_ptr<CommandTaker> outer;
    std::unique_ptr<Nest> inner;
    std::unique_ptr<Probe> q;
};

TEST_F(Climbing, EventsReachTheLogicInOrderWithTheirSenders)
{
    q->on_changed(q.get());
    a->on_scroll(a.get());
    q->on_slider_drag(q.get(), 0.25);
    q->on_selection_changed(q.get());
    inner->on_highlight_changed(inner.get());
    a->on_text_changed(a.get());
    q->on_click(q.get(), nullptr);
    EXPECT_EQ(journal,
        (Journal { L"logic changed q", L"logic scroll a", L"logic slider_drag 0.250000 q", L"logic selection_changed q",
            L"logic highlight_changed inner", L"logic text_changed a", L"logic click q" }));
}

// A command from below the command-taking panel stops there; one raised beside it reaches the
// logic.
TEST_F(Climbing, AClassOnTheWayTakesTheEventsItOverrides)
{
    std::wstring play = L"Play";
    q->on_command(play);
    std::wstring stop = L"Stop";
    a->on_command(stop);
    EXPECT_EQ(outer->taken, (std::vector<std::wstring> { L"Play" }));
    EXPECT_EQ(journal, (Journal { L"logic command Stop" }));
}

TEST_F(ControlsTest, ContainerWithoutListenerDropsEvents)
{
    start();
    Container alone(form.get(), properties.get(), L"Anchors", SKIN_CONTROL, nullptr);
    Probe min(&alone, L"min", journal);
    min.on_changed(&min);
    std::wstring command = L"Play";
    min.on_command(command);
    alone.on_focus_request();
    EXPECT_EQ(min.on_reserved_11(nullptr, nullptr), 0);
    EXPECT_TRUE(journal.empty());
}

}
