// A skinned message box answers with the id of the control that closed it; the skin's section
// "Message" (at (20, 60)) offers the answers btnYes at (10, 70) and btnNo at (110, 70).
#include "FormTestSupport.h"

#include "gui/controls/ControlButtonBase.h"
#include "gui/controls/ControlFrame.h"
#include "gui/forms/MessageForm.h"
#include "host/testing/ScreenDriver.h"

namespace {

namespace driver = cehost::testing;

// The members build in declaration order, so the skin properties and the parent form exist before
// the message form that takes references to them, and they are destroyed in reverse. Moving
// message above either of them would hand it an object not yet constructed.
class MessageBoxForm : public testing::Test {
protected:
    Application application { GetModuleHandleW(nullptr) };
    std::unique_ptr<Properties> properties = load_form_skin();
    ProbeForm parent { nullptr, *properties, L"Running" };
    MessageForm message { parent, *properties, L"Delete", L"Delete the file?", L"Message" };

    // Adds the section's origin, so the tests can use the skin's own coordinates: tap(50, 80)
    // touches screen point (70, 140).
    void tap(int x, int y) { driver::tap(20 + x, 60 + y); }
};

TEST_F(MessageBoxForm, ShowsTheCaptionAndTheText)
{
    auto* caption = dynamic_cast<ControlButtonBase*>(message.find_control(L"btnCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->get_text(), L"Delete");
    EXPECT_FALSE(caption->is_focusable());
    auto* text = dynamic_cast<ControlFrame*>(message.find_control(L"frmText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text(), L"Delete the file?");
}

TEST_F(MessageBoxForm, AnswersWithTheControlThatClosedIt)
{
    // The tap has to be queued before run(), which does not return until the form has closed.
    driver::run_when_idle({ [&] { tap(50, 80); } }, 3);
    EXPECT_EQ(message.run(), L"btnYes");
    EXPECT_FALSE(driver::idle_budget_exhausted());
}

TEST_F(MessageBoxForm, ATapOnTheCaptionDoesNotClose)
{
    Control* caption = message.find_control(L"btnCaption");
    ASSERT_NE(caption, nullptr);
    // Proves that the tap point really lies on the visible caption; otherwise a tap that missed
    // everything would also leave the form running and the test would pass for nothing.
    ASSERT_TRUE(caption->is_visible() && caption->hit_test({ 100, 10 }));
    bool still_running = false;
    driver::run_when_idle(
        {
            [&] { tap(100, 10); },
            [&] {
                // Read after the caption tap was handled and before the tap on btnNo, which lets
                // run() return.
                still_running = message.is_modal();
                tap(150, 80);
            },
        },
        3);
    EXPECT_EQ(message.run(), L"btnNo");
    EXPECT_TRUE(still_running);
    EXPECT_FALSE(driver::idle_budget_exhausted());
}

TEST_F(MessageBoxForm, ClosedAnotherWayItAnswersNothing)
{
    // WM_CLOSE goes straight to the window without touching a control, so there is no id to answer
    // with.
    driver::run_when_idle({ [&] { SendMessageW(message.get_window(), WM_CLOSE, 0, 0); } }, 3);
    EXPECT_EQ(message.run(), L"");
    EXPECT_FALSE(driver::idle_budget_exhausted());
}

}
