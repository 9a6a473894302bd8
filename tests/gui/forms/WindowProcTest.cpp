// The form window's messages reaching the form and its controls: command lines handed over by a
// second start, the stylus with its capture and gestures, keys and composed text, the Done button,
// window timers, and a form destroyed while messages for it are still queued.
#include "FormTestSupport.h"

#include "gui/forms/FormImpl.h"
#include "gui/forms/WaitCursor.h"
#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace driver = cehost::testing;

// The form is built but not run. Tests that merely need queued messages handled use
// run_until_idle(), while those about keys and foreground changes run the form with do_modal() and
// act from queued steps.
class FormWindow : public testing::Test {
protected:
    Application application { GetModuleHandleW(nullptr) };
    std::unique_ptr<Properties> properties = load_form_skin();
    // At (0, 40), 200 x 100.
    ProbeForm form { nullptr, *properties, L"Running" };

    // SendMessageW returns after the window has answered, so the structure on the stack and the
    // caller's bytes stay valid for the whole call. The result is the form's answer: TRUE when it
    // took the data, FALSE when it refused.
    LRESULT copy_data(ULONG_PTR kind, const void* bytes, DWORD count)
    {
        COPYDATASTRUCT data { kind, count, const_cast<void*>(bytes) };
        return SendMessageW(form.get_window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    // The count is in bytes and leaves out the terminating null: the 10 characters of \first.mp3
    // make 20 bytes with a two-byte WCHAR. The receiver has to take the length from the count, not
    // look for a terminator.
    LRESULT hand_over(const std::wstring& command_line)
    {
        return copy_data(0, command_line.data(), DWORD(command_line.size() * sizeof(WCHAR)));
    }
};

TEST_F(FormWindow, HandedOverCommandLinesArriveNewestFirst)
{
    EXPECT_EQ(hand_over(L"\\first.mp3"), TRUE);
    EXPECT_EQ(hand_over(L"\\second.mp3"), TRUE);
    // The form answers TRUE at once but delivers later: nothing has reached its logic until the
    // queue is run, and then the later command line comes out first.
    EXPECT_TRUE(form.command_lines.empty());
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(form.command_lines, (std::vector<std::wstring> { L"\\second.mp3", L"\\first.mp3" }));
}

TEST_F(FormWindow, AHandOverThatIsNotWholeWideCharactersIsRefused)
{
    const std::wstring text = L"\\x.mp3";
    struct Refused {
        const char* what;
        ULONG_PTR kind;
        const void* bytes;
        DWORD count;
    };
    // Each case breaks one condition and leaves the others valid, so a refusal points to that
    // condition. The last one passes 3 bytes, one whole character and half of another.
    const Refused cases[] = {
        { "another kind of data", 1, text.data(), DWORD(text.size() * sizeof(WCHAR)) },
        { "no buffer", 0, nullptr, DWORD(sizeof(WCHAR)) },
        { "no bytes", 0, text.data(), 0 },
        { "half a character", 0, text.data(), DWORD(sizeof(WCHAR) + 1) },
    };
    for (const Refused& c : cases)
        EXPECT_EQ(copy_data(c.kind, c.bytes, c.count), FALSE) << c.what;
    // Delivery is deferred, so checking for an empty list before running the queue would prove
    // nothing.
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_TRUE(form.command_lines.empty());
}

TEST_F(FormWindow, ATapPressesAndReleasesTheControlUnderIt)
{
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
    // With the window at (0, 40), screen point (20, 60) is form point (20, 20), inside the probe's
    // 10 to 50 square. The control gets form coordinates; relative to its own corner the point
    // would be (10, 10).
    driver::tap(20, 60);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(probe.presses, (std::vector<ProbeControl::Press> {
        { "primary down", { 20, 20 }, false },
        { "primary up", { 20, 20 }, false },
    }));
    // The capture taken at the press must be gone after the release, or later stylus input would
    // keep going to this window.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FormWindow, ADoubleTapCarriesItsFlagToTheRelease)
{
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
    driver::double_tap(20, 60);
    ASSERT_TRUE(driver::run_until_idle());
    // Two taps make four entries, and the second pair carries the double-tap flag on both the
    // press and the release. The count is asserted first because the lines below index entries 2
    // and 3.
    ASSERT_EQ(probe.presses.size(), 4u);
    EXPECT_EQ(probe.presses[2], (ProbeControl::Press { "primary down", { 20, 20 }, true }));
    EXPECT_EQ(probe.presses[3], (ProbeControl::Press { "primary up", { 20, 20 }, true }));
}

TEST_F(FormWindow, ACaptureLostWhileTheStylusIsDownReleasesOnceAtMinusOne)
{
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
    driver::pointer_down(20, 60);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(GetCapture(), form.get_window());
    // Taking the capture away ends the press: the control gets its release at (-1, -1), a point
    // outside it. The real pointer_up that follows must not add a second release.
    ReleaseCapture();
    driver::pointer_up(20, 60);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(probe.presses, (std::vector<ProbeControl::Press> {
        { "primary down", { 20, 20 }, false },
        { "primary up", { -1, -1 }, false },
    }));
}

TEST_F(FormWindow, TheTopmostControlUnderAHoldDecidesWhetherItIsAGesture)
{
    // The lower control wants gestures, the upper one does not. Among equal z-orders a control
    // registered later goes first in the child order, that is below.
    ProbeControl upper(&form, L"upper", { 50, 0 }, { 50, 100 });
    ProbeControl lower(&form, L"lower", { 0, 0 }, { 100, 100 });
    lower.gestures = true;
    // Form point (20, 20) lies in the lower control alone, which wants gestures, so the hold
    // becomes a context press and release.
    driver::hold(20, 60, 2000);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(lower.presses, (std::vector<ProbeControl::Press> {
        { "context down", { 20, 20 }, false },
        { "context up", { 20, 20 }, false },
    }));
    // Form point (70, 20) lies in both controls. The upper one is asked and declines, so it gets
    // an ordinary primary press, even though the control beneath it would have accepted a gesture.
    driver::hold(70, 60, 2000);
    ASSERT_TRUE(driver::run_until_idle());
    ASSERT_FALSE(upper.presses.empty());
    EXPECT_EQ(upper.presses.front(), (ProbeControl::Press { "primary down", { 70, 20 }, false }));
}

TEST_F(FormWindow, KeysAndCharactersReachTheFocusedControl)
{
    // Keys go through the form's own message pump, so the form runs.
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
    driver::run_when_idle(
        {
            [&] {
                ASSERT_EQ(form.get_focused(), &probe);
                driver::press_key('A');
            },
            [&] {
                // A character taken by the control is not offered again as a key on a Pocket PC; a
                // Smartphone hands both over as they come.
                EXPECT_EQ(probe.chars, (std::vector<std::wstring> { L"a" }));
                EXPECT_EQ(probe.keys_down, is_smartphone() ? std::vector<KeyCode> { KEY_A } : std::vector<KeyCode> {});
                // From here the probe declines characters, so the key for B is offered as well. On
                // a Pocket PC it is the first entry in keys_down, because A was taken as a
                // character; on a Smartphone it is the second.
                probe.chars_handled = false;
                driver::press_key('B');
            },
            [&] {
                EXPECT_EQ(probe.chars.back(), L"b");
                EXPECT_EQ(probe.keys_down.back(), KeyCode(KEY_A + 1));
                EXPECT_EQ(probe.keys_down.size(), is_smartphone() ? 2u : 1u);
                form.close();
            },
        },
        3);
    form.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
}

TEST_F(FormWindow, APocketPcFormGivesUpItsFocusWhileAnotherProgramIsInFront)
{
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
    // Starts at -1, which cannot be a count of lost focuses, so a step that never ran is not
    // mistaken for "none lost".
    int lost_in_front_of_other = -1;
    driver::run_when_idle(
        {
            [&] {
                ASSERT_TRUE(probe.has_focus());
                driver::set_foreground_other_app();
            },
            [&] {
                // Read before the form is brought back, so the count covers just the time when the
                // other program was in front. The last step then checks that the focus has
                // returned to the same control.
                lost_in_front_of_other = probe.focus_lost;
                SetForegroundWindow(form.get_window());
            },
            [&] {
                EXPECT_TRUE(probe.has_focus());
                form.close();
            },
        },
        3);
    form.do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    // A Smartphone keeps its controls' focus: the native edit field relies on that.
    EXPECT_EQ(lost_in_front_of_other, is_smartphone() ? 0 : 1);
}

TEST(FormCommandLine, AFormTakingACommandLineComesToTheFront)
{
    Application application { GetModuleHandleW(nullptr) };
    auto properties = load_form_skin();
    // A plain Form instead of a ProbeForm, so what the test sees is the behaviour of the form
    // class itself.
    Form form(nullptr, *properties, L"Running", nullptr);
    ASSERT_TRUE(driver::run_until_idle());
    driver::set_foreground_other_app();
    // Without this check the test would also pass if the form had been in front all along.
    ASSERT_NE(GetForegroundWindow(), form.get_window());
    const std::wstring text = L"\\a.mp3";
    COPYDATASTRUCT data { 0, DWORD(text.size() * sizeof(WCHAR)), const_cast<wchar_t*>(text.data()) };
    EXPECT_EQ(SendMessageW(form.get_window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(GetForegroundWindow(), form.get_window());
}

TEST_F(FormWindow, ComposedTextArrivesAsOneText)
{
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
    // This test does not run the form's modal loop, so it activates the form itself before text is
    // typed.
    form.set_active(true);
    driver::type_composed(L"\u00e9t\u00e9");
    ASSERT_TRUE(driver::run_until_idle());
    // Three composed characters make one entry, not three.
    EXPECT_EQ(probe.chars, (std::vector<std::wstring> { L"\u00e9t\u00e9" }));
}

TEST_F(FormWindow, TheDoneButtonShowsWhileAnOkButtonIsRegisteredAndClicksTheFirstUsableOne)
{
    ProbeControl hidden(&form, L"btnHidden", { 0, 0 }, { 10, 10 });
    ProbeControl ok(&form, L"btnOk", { 20, 0 }, { 10, 10 });
    FormImpl& window = form.get_impl();
    window.register_button_ok(hidden);
    EXPECT_TRUE(driver::done_button_shown(form.get_window()));
    window.register_button_ok(ok);
    // The hidden button was registered first but can no longer be used, so the click on Done must
    // pass over it to the next registered button.
    hidden.set_visible(false);
    SendMessageW(form.get_window(), WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(hidden.commands.empty());
    EXPECT_EQ(ok.commands, (std::vector<std::wstring> { L"btnOk" }));
    window.unregister_button_ok(hidden);
    // One OK button is still registered, so Done stays; removing the last one takes it away.
    EXPECT_TRUE(driver::done_button_shown(form.get_window()));
    window.unregister_button_ok(ok);
    EXPECT_FALSE(driver::done_button_shown(form.get_window()));
}

TEST_F(FormWindow, TimerIdsAreSharedByAllFormsAndReachTheirControl)
{
    // Switched to the manual clock before the timers are set, so time moves by advance() and the
    // firing does not depend on the machine's speed.
    driver::use_manual_clock(1000);
    ProbeForm second(nullptr, *properties, L"Nested");
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
    const int first_id = form.set_timer(0.5);
    // The ids come from one sequence across forms: 1 for this form, 2 for the second form, 3 for
    // the probe. Id 1 is not given out again although it was killed, and killing id 0 has no
    // effect on the sequence.
    EXPECT_EQ(first_id, 1);
    EXPECT_EQ(second.set_timer(0.5), 2);
    form.kill_timer(0);
    form.kill_timer(first_id);
    probe.start_timer(0.1);
    EXPECT_EQ(probe.get_timer_id(), 3);
    // 150 ms passes the probe's 0.1 s period once, at 100 ms; the next firing would be due at 200
    // ms, so the list holds a single entry.
    ASSERT_TRUE(driver::advance(150));
    EXPECT_EQ(probe.timers, (std::vector<int> { 3 }));
}

TEST_F(FormWindow, ScreenChangesPlaceTheFormAgainAndTellItsLogic)
{
    SendMessageW(form.get_window(), WM_WININICHANGE, SETTINGCHANGE_RESET, 0);
    EXPECT_EQ(form.commands, (std::vector<std::wstring> { L"#ScreenResolution#" }));
    // This value is not treated as a screen change, so the count stays at the one command recorded
    // above.
    SendMessageW(form.get_window(), WM_WININICHANGE, 224, 0);
    EXPECT_EQ(form.commands.size(), 1u);
}

TEST_F(FormWindow, AMinimizedSizeChangesNothing)
{
    ASSERT_TRUE(driver::run_until_idle());
    // The 10 x 10 that comes with a minimized message is ignored and the form keeps 200 x 100; the
    // same message with SIZE_RESTORED is taken over.
    SendMessageW(form.get_window(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(10, 10));
    EXPECT_EQ(form.get_size(), (Point { 200, 100 }));
    SendMessageW(form.get_window(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(150, 90));
    EXPECT_EQ(form.get_size(), (Point { 150, 90 }));
}

TEST_F(FormWindow, OneMainMenuPerFormAndOnlyItCanLeave)
{
    ProbeControl menu(&form, L"MenuMain", {}, {});
    ProbeControl other(&form, L"other", {}, {});
    form.register_menu_main(menu);
    EXPECT_EQ(form.get_menu_main(), &menu);
    // Each EXPECT_DEATH runs its statement in a child process, so the failing calls do not touch
    // this process: menu is still registered afterwards and can be unregistered normally.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(form.register_menu_main(other), "Form::register_menu_main: Menu main is already exists");
    EXPECT_DEATH(form.unregister_menu_main(other), "Form::unregister_menu_main: Menus do not match");
    form.unregister_menu_main(menu);
    EXPECT_EQ(form.get_menu_main(), nullptr);
}

TEST(FormDestruction, MessagesStillQueuedForADestroyedFormGoNowhere)
{
    Application application { GetModuleHandleW(nullptr) };
    auto properties = load_form_skin();
    {
        ProbeForm form(nullptr, *properties, L"Running");
        ProbeControl probe(&form, L"probe", { 10, 10 }, { 40, 40 });
        probe.start_timer(0.01);
        form.set_timer(0.01);
        const std::wstring text = L"\\queued.mp3";
        COPYDATASTRUCT data { 0, DWORD(text.size() * sizeof(WCHAR)), const_cast<wchar_t*>(text.data()) };
        // The form accepts the text now and would deliver it later, so this delivery is still
        // pending when the scope ends, together with the timers, the repaint and the two posted
        // messages.
        SendMessageW(form.get_window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        form.invalidate_rect({ 0, 0 }, { 50, 50 });
        PostMessageW(form.get_window(), WM_CLOSE, 0, 0);
        PostMessageW(form.get_window(), WM_TIMER, 1, 0);
    }
    // The destroyed form must have left the list of forms. Running the queue after that handles
    // whatever is left over, with neither the form nor its control there to receive it.
    EXPECT_TRUE(Form::get_forms().empty());
    EXPECT_TRUE(driver::run_until_idle());
}

TEST(WaitCursor, ShowsTheWaitCursorWhileItLives)
{
    HCURSOR before = driver::current_cursor();
    {
        WaitCursor wait;
        EXPECT_EQ(driver::current_cursor(), LoadCursorW(nullptr, IDC_WAIT));
    }
    // The destructor puts back the cursor that was shown before, which is why the test reads it
    // first instead of assuming a particular one.
    EXPECT_EQ(driver::current_cursor(), before);
}

}
