// The edit field on a Smartphone: the system's edit window lies over it and takes the typing. The
// window mirrors the field's rectangle, visibility, read-only state, text and selection; what the
// user types comes back as the field's text with one on_text_changed per change; the focus selects
// the whole text; keys still reach the form, and Back deletes in the window without leaving the
// program; a reload replaces the window.
#include "EditFixture.h"

#include "gui/menus/ControlMenuMain.h"
#include "gui/runtime/WindowHook.h"

#if CONTROLS_TEST_SMARTPHONE

namespace {

namespace driver = cehost::testing;

class EditNative : public EditTest {
protected:
    void SetUp() override
    {
        start("smartphone");
        other = std::make_unique<Probe>(form.get(), L"other", journal);
    }

    void TearDown() override
    {
        other.reset();
        EditTest::TearDown();
    }

    HWND window() const
    {
        auto* hook = dynamic_cast<WindowHook*>(edit->get_native());
        return hook ? hook->hwnd() : nullptr;
    }

    std::wstring window_text() const
    {
        WCHAR buffer[256] {};
        GetWindowTextW(window(), buffer, 256);
        return buffer;
    }

    // The window's selection as "from,to".
    std::wstring window_selection() const
    {
        DWORD from = 0;
        DWORD to = 0;
        SendMessageW(window(), EM_GETSEL, WPARAM(&from), LPARAM(&to));
        return std::to_wstring(from) + L"," + std::to_wstring(to);
    }

    std::wstring field_selection() const
    {
        return std::to_wstring(std::min(edit->get_anchor(), edit->get_caret())) + L","
            + std::to_wstring(std::max(edit->get_anchor(), edit->get_caret()));
    }

    void focus_field()
    {
        form->set_active(true);
        form->set_focused(edit.get());
        ASSERT_TRUE(driver::run_until_idle());
    }

    std::unique_ptr<Probe> other;
};

TEST_F(EditNative, TheWindowLiesOverTheField)
{
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(edit->get_native()->skinned_input);
    WCHAR name[16] {};
    GetClassNameW(window(), name, 16);
    EXPECT_EQ(std::wstring(name), L"edit");
    EXPECT_EQ(GetParent(window()), form->get_window());
    RECT rect {};
    GetWindowRect(window(), &rect);
    POINT corners[2] { { rect.left, rect.top }, { rect.right, rect.bottom } };
    for (POINT& corner : corners)
        ScreenToClient(form->get_window(), &corner);
    rect = { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 60);
    EXPECT_TRUE(IsWindowVisible(window()));
    edit->set_visible(false);
    EXPECT_FALSE(IsWindowVisible(window()));
    edit->set_visible(true);
    EXPECT_TRUE(IsWindowVisible(window()));
    edit->set_readonly(true);
    EXPECT_NE(GetWindowLongW(window(), GWL_STYLE) & ES_READONLY, 0);
    edit->set_readonly(false);
    EXPECT_EQ(GetWindowLongW(window(), GWL_STYLE) & ES_READONLY, 0);
    EXPECT_FALSE(edit->on_key_down(KEY_LEFT)) << "the window takes the keys";
    EXPECT_FALSE(edit->on_char(L"x"));
    EXPECT_EQ(edit->get_text(), L"");
}

TEST_F(EditNative, TypingBecomesTheFieldsText)
{
    focus_field();
    EXPECT_EQ(GetFocus(), window());
    driver::type(L"ab");
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(edit->get_text(), L"ab");
    EXPECT_EQ(text_changes(), 2) << "one per change";
    // Typing over a selection the same character changes nothing.
    SendMessageW(window(), EM_SETSEL, 1, 2);
    driver::type(L"b");
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(edit->get_text(), L"ab");
    EXPECT_EQ(text_changes(), 2);
    driver::press_key(VK_LEFT);
    driver::press_key(VK_BACK);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(edit->get_text(), L"b");
    EXPECT_EQ(text_changes(), 3);
    // The field's selection stays inside what the window holds now.
    EXPECT_LE(edit->get_caret(), 1);
    EXPECT_LE(edit->get_anchor(), 1);
}

TEST_F(EditNative, TextAndSelectionFromCodeReachTheWindow)
{
    edit->set_text(L"hello");
    EXPECT_EQ(window_text(), L"hello");
    EXPECT_EQ(text_changes(), 1) << "the window's change notification finds the text equal";
    EXPECT_EQ(window_selection(), field_selection());
    edit->set_selection(1, 3);
    EXPECT_EQ(window_selection(), L"1,3");
    // A shorter text: the field's clamped selection is the window's too.
    edit->set_text(L"hi");
    EXPECT_EQ(window_text(), L"hi");
    EXPECT_EQ(field_selection(), L"1,2");
    EXPECT_EQ(window_selection(), L"1,2");
    // The window put its selection back to the start when it took the text; the field's unchanged
    // selection is its again.
    edit->set_selection(1, 1);
    edit->set_text(L"xyz");
    EXPECT_EQ(window_selection(), L"1,1");
    EXPECT_EQ(text_changes(), 3);
}

TEST_F(EditNative, TheFocusSelectsTheWholeText)
{
    edit->set_text(L"hello");
    edit->set_selection(2, 2);
    focus_field();
    EXPECT_EQ(GetFocus(), window());
    EXPECT_EQ(window_selection(), L"0,5");
    form->set_focused(other.get());
    EXPECT_EQ(GetFocus(), form->get_window()) << "the keyboard goes back to the form";
}

// The window passes the keys on to the form, so the form's keys still move the focus.
TEST_F(EditNative, KeysStillReachTheForm)
{
    focus_field();
    journal.clear();
    driver::press_key(VK_DOWN);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(form->get_focused(), other.get());
    EXPECT_EQ(GetFocus(), form->get_window());
}

// Back from another program: the form is active again before the field takes the focus.
TEST_F(EditNative, TheFocusFromAnotherProgramReactivatesTheForm)
{
    form->set_focused(other.get());
    form->set_active(false);
    SetFocus(nullptr);
    SetFocus(window());
    EXPECT_TRUE(form->is_active());
    EXPECT_EQ(form->get_focused(), edit.get());
    EXPECT_TRUE(edit->has_focus());
}

// The Back key deletes in the field and goes no further: no step back to the previous program.
TEST_F(EditNative, BackDeletesInTheField)
{
    ControlMenuMain menu(*form, L"MenuMain", PLAIN_CONTROL);
    driver::run_when_idle({
        [&] { focus_field(); driver::type(L"abc"); },
        [&] { driver::press_back(); },
        [&] { driver::press_back(); },
        [&] { form->close(); },
    });
    form->do_modal();
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_EQ(edit->get_text(), L"a");
    EXPECT_EQ(text_changes(), 5);
    EXPECT_EQ(driver::navigate_back_count(), 0);
}

TEST_F(EditNative, AReloadReplacesTheWindow)
{
    edit->set_text(L"kept");
    const HWND old = window();
    edit->reload();
    EXPECT_FALSE(IsWindow(old));
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(window(), old);
    EXPECT_EQ(window_text(), L"kept");
    EXPECT_EQ(GetParent(window()), form->get_window());
}

} // namespace

#endif
