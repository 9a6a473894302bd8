// Keys that belong to the code that makes an edit field ("InputMode", "Readonly", "PasswordChar")
// are refused at every property read with their message boxes, and the field keeps its defaults;
// while such a box is open its message loop paints the field and ticks its caret clock, which
// must cope with the native edit being gone for the moment.
#include "EditFixture.h"

#include "host/testing/Clock.h"

#if !CONTROLS_TEST_SMARTPHONE

namespace {

namespace driver = cehost::testing;

std::vector<std::wstring> box_texts()
{
    std::vector<std::wstring> texts;
    for (const driver::MessageBoxShown& box : driver::message_boxes())
        texts.push_back(box.caption + L": " + box.text);
    return texts;
}

TEST_F(EditTest, KeysOfTheCodeAreRefusedAtEveryRead)
{
    start("pocketpc", L"FormCodeKeys");
    const std::vector<std::wstring> once {
        L"Unsupported: Form {FormCodeKeys}\nControl {edit}\nString Property {InputMode}\n",
        L"Unsupported: Form {FormCodeKeys}\nControl {edit}\nCount Property {Readonly}\n",
        L"PasswordChar: Unsupported",
    };
    EXPECT_EQ(box_texts(), once);
    edit->reload();
    std::vector<std::wstring> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(box_texts(), twice);
    EXPECT_FALSE(edit->is_readonly());
    EXPECT_EQ(edit->get_password_char(), 0);
    ASSERT_NE(edit->get_native(), nullptr);
    EXPECT_TRUE(edit->get_native()->skinned_input);
}

TEST_F(EditTest, ABoxDuringAReloadPaintsAndTicksWithoutANativeEdit)
{
    driver::use_manual_clock(1000);
    start("pocketpc", L"FormCodeKeys");
    form->set_active(true);
    form->set_focused(edit.get());
    ASSERT_TRUE(driver::run_until_idle());
    const size_t before = driver::message_boxes().size();
    driver::keep_modal_windows_open(true);
    int painted_and_ticked = 0;
    auto inside_the_box = [&] {
        edit->invalidate();
        // Past two caret ticks, each painted.
        if (driver::advance(120))
            ++painted_and_ticked;
        driver::answer_message_box(IDOK);
    };
    driver::run_when_idle({ inside_the_box, inside_the_box, inside_the_box });
    edit->reload();
    driver::keep_modal_windows_open(false);
    EXPECT_FALSE(driver::idle_budget_exhausted());
    EXPECT_EQ(painted_and_ticked, 3);
    EXPECT_EQ(driver::message_boxes().size(), before + 3);
    EXPECT_NE(edit->get_native(), nullptr);
}

} // namespace

#endif
