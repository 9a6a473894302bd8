// Modal loops nested two deep, driven step by step whenever the GUI thread waits. Each loop must end
// at once when its own form closes and never because another form closed.
#include "FormTestSupport.h"

#include "gui/forms/ModalLoop.h"
#include "host/testing/ScreenDriver.h"

#include <string>
#include <vector>

namespace {

namespace driver = cehost::testing;

// A window timer firing: the outer form opens the inner one from its handler, as program code does.
void fire_timer(Form& form)
{
    // Posted, not sent: a sent message would run the handler inside the calling step, and that
    // step could not return until the nested do_modal() had ended, so the next steps could not
    // play their part.
    PostMessageW(form.get_window(), WM_TIMER, 77, 0);
}

// Both forms exist before a loop starts; the outer has no parent and the inner is its child. The
// tests compare the events log with an exact list, so a handler that ran twice or a nested loop
// that never returned shows up there.
class ModalLoops : public testing::Test {
protected:
    Application application { GetModuleHandleW(nullptr) };
    std::unique_ptr<Properties> properties = load_form_skin();
    ProbeForm outer { nullptr, *properties, L"Running" };
    ProbeForm inner { &outer, *properties, L"Nested" };
    std::vector<std::string> events;
    // Set by each test's last step: a loop that ended too early leaves steps unrun.
    bool last_step_ran { false };

    void SetUp() override
    {
        // The nested do_modal() runs inside the outer loop's handling of the timer message. The
        // second entry is therefore written when the inner loop has ended but the outer one is
        // still on the call stack, and it records whether the outer form is the current modal form
        // again at that moment.
        outer.on_timer_action = [this] {
            events.push_back("inner runs");
            inner.do_modal();
            events.push_back(current_modal_form() == &outer ? "inner returned to outer" : "inner returned elsewhere");
        };
    }
};

TEST_F(ModalLoops, InnerClosedFirstReturnsToTheOuterLoop)
{
    // The steps are queued first because do_modal() blocks. The first opens the inner form through
    // the timer, the second acts while the inner loop runs, and the third runs back in the outer
    // loop.
    driver::run_when_idle(
        {
            [&] { fire_timer(outer); },
            [&] {
                EXPECT_EQ(current_modal_form(), &inner);
                EXPECT_FALSE(IsWindowEnabled(outer.get_window()));
                inner.close();
            },
            [&] {
                EXPECT_EQ(current_modal_form(), &outer);
                // Closing the inner form has to enable its parent again, or the outer window would
                // stay on screen and take no input.
                EXPECT_TRUE(IsWindowEnabled(outer.get_window()));
                EXPECT_TRUE(outer.is_modal());
                last_step_ran = true;
                outer.close();
            },
        },
        3);
    outer.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_TRUE(last_step_ran);
    EXPECT_EQ(events, (std::vector<std::string> { "inner runs", "inner returned to outer" }));
    // With both loops ended no form may be left as the current modal one, and closing has also
    // hidden the outer window.
    EXPECT_EQ(current_modal_form(), nullptr);
    EXPECT_FALSE(IsWindowVisible(outer.get_window()));
}

TEST_F(ModalLoops, OuterClosedWhileTheInnerRunsEndsOnlyWhenTheInnerEnds)
{
    driver::run_when_idle(
        {
            [&] { fire_timer(outer); },
            [&] { outer.close(); },
            [&] {
                // The outer form's wake-up went through the inner loop, which goes on.
                EXPECT_EQ(current_modal_form(), &inner);
                // The outer form's close must not take the inner form down: its window is still
                // shown and its loop still waits for its own close.
                EXPECT_TRUE(IsWindowVisible(inner.get_window()));
                last_step_ran = true;
                inner.close();
            },
        },
        3);
    outer.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_TRUE(last_step_ran);
    // The outer loop cannot return before the handler that it called does. So even though the
    // outer form was closed first, the inner loop comes back to it as the current modal form, and
    // the outer loop ends after that.
    EXPECT_EQ(events, (std::vector<std::string> { "inner runs", "inner returned to outer" }));
    EXPECT_EQ(current_modal_form(), nullptr);
}

TEST_F(ModalLoops, AClosedFormIgnoresASecondClose)
{
    // A close button whose behaviour posts WM_CLOSE while its click also closes the form.
    ProbeControl close_button(&inner, L"btnClose", { 10, 10 }, { 20, 20 });
    // The order matters: WM_CLOSE waits in the queue while close() takes effect, so the message
    // reaches a form that is already closed. The third step checks that this late message did not
    // end the outer loop as well.
    close_button.then_on_release = [&] {
        PostMessageW(inner.get_window(), WM_CLOSE, 0, 0);
        inner.close();
    };
    const RECT at = window_rect_of(inner);
    driver::run_when_idle(
        {
            [&] { fire_timer(outer); },
            [&] { driver::tap(at.left + 15, at.top + 15); },
            [&] {
                EXPECT_EQ(current_modal_form(), &outer);
                EXPECT_TRUE(IsWindowVisible(outer.get_window()));
                last_step_ran = true;
                outer.close();
            },
        },
        3);
    outer.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_TRUE(last_step_ran);
    // One tap makes two entries, the press and the release; more would mean that the button was
    // clicked again.
    EXPECT_EQ(close_button.presses.size(), 2u);
    EXPECT_EQ(events, (std::vector<std::string> { "inner runs", "inner returned to outer" }));
}

TEST_F(ModalLoops, AFormThatRefusesToCloseKeepsRunning)
{
    // While closable is false, close() leaves the form modal and visible. The second step checks
    // that, then allows closing and uses WM_CLOSE, so the form's refusal and its later consent are
    // tested through two ways of closing.
    outer.closable = false;
    driver::run_when_idle(
        {
            [&] { outer.close(); },
            [&] {
                EXPECT_TRUE(outer.is_modal());
                EXPECT_TRUE(IsWindowVisible(outer.get_window()));
                outer.closable = true;
                last_step_ran = true;
                SendMessageW(outer.get_window(), WM_CLOSE, 0, 0);
            },
        },
        3);
    outer.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_TRUE(last_step_ran);
    // Closing ends the loop but does not destroy the window, which lives on with the form object.
    EXPECT_TRUE(IsWindow(outer.get_window()));
}

TEST_F(ModalLoops, ALoopRunsAgainAfterItsFormWasClosed)
{
    driver::run_when_idle({ [&] { outer.close(); } }, 3);
    outer.do_modal();
    // Queued after the first run has returned, so this step belongs to the second run. Its
    // is_modal() check fails if the earlier close is still remembered and ends the new loop at
    // once.
    driver::run_when_idle(
        {
            [&] {
                EXPECT_TRUE(outer.is_modal());
                last_step_ran = true;
                outer.close();
            },
        },
        3);
    outer.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_TRUE(last_step_ran);
}

TEST_F(ModalLoops, AChildOfAChildLeavesTheGrandparentDisabledUntilItsOwnChildCloses)
{
    // Made when it is run, as the program does: a form that exists while another modal child runs
    // is disabled with the other forms.
    std::unique_ptr<ProbeForm> innermost;
    // Capturing the local pointer by reference is sound because outer.do_modal(), and with it the
    // nested loops, returns before this function does. The innermost form is then destroyed before
    // its parent, which is a member of the fixture.
    inner.on_timer_action = [&] {
        innermost = std::make_unique<ProbeForm>(&inner, *properties, L"Innermost");
        innermost->do_modal();
    };
    driver::run_when_idle(
        {
            [&] { fire_timer(outer); },
            [&] { fire_timer(inner); },
            [&] {
                EXPECT_EQ(current_modal_form(), innermost.get());
                EXPECT_FALSE(IsWindowEnabled(outer.get_window()));
                EXPECT_FALSE(IsWindowEnabled(inner.get_window()));
                // The disabled outer form brings its innermost enabled descendant forward.
                SetForegroundWindow(outer.get_window());
                outer.get_impl().bring_to_front();
                EXPECT_EQ(GetForegroundWindow(), innermost->get_window());
                innermost->close();
            },
            [&] {
                // Each close goes up one level: the inner form is enabled and in front again,
                // while the outer one stays disabled because its own child is still modal.
                EXPECT_EQ(current_modal_form(), &inner);
                EXPECT_TRUE(IsWindowEnabled(inner.get_window()));
                EXPECT_FALSE(IsWindowEnabled(outer.get_window()));
                EXPECT_EQ(GetForegroundWindow(), inner.get_window());
                inner.close();
            },
            [&] {
                EXPECT_TRUE(IsWindowEnabled(outer.get_window()));
                last_step_ran = true;
                outer.close();
            },
        },
        3);
    outer.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_TRUE(last_step_ran);
}

TEST_F(ModalLoops, APictureThatFailsInAChildIsReportedOnceAndClosesEveryModalForm)
{
    const Picture missing(L"\\", L"missing.bmp", false);
    driver::run_when_idle(
        {
            [&] { fire_timer(outer); },
            [&] {
                last_step_ran = true;
                // No step calls close() here, so both loops have to end through the failure
                // itself. It is reported to the inner form, yet the checks below expect a single
                // message box owned by the outer window.
                inner.on_picture_failed_to_load(missing);
            },
        },
        3);
    outer.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_TRUE(last_step_ran);
    EXPECT_EQ(events, (std::vector<std::string> { "inner runs", "inner returned to outer" }));
    const std::vector<driver::MessageBoxShown> boxes = driver::message_boxes();
    // An assertion that stops the test, since the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Out of memory");
    EXPECT_EQ(boxes[0].text, L"name=missing.bmp\nscale=1\nbase_path=\\");
    EXPECT_EQ(boxes[0].owner, outer.get_window());
}

}
