// The About form from the main form's Menu, on the program folder as shipped: the product line,
// the distributor's logo that portal.txt names, the links it opens, and back to the main form.
#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "gui/controls/ControlFrame.h"
#include "gui/controls/ControlPicture.h"
#include "gui/graphics/PictureKey.h"
#include "host/testing/ScreenDriver.h"
#include "host/testing/ShellCalls.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

namespace driver = cehost::testing;

// Searches whichever form is modal at that moment, so it has a meaning only between the About
// form's opening and its closing.
Control& about_control(const std::wstring& id)
{
    Control* control = current_modal_form()->find_control(id);
    if (!control)
        ADD_FAILURE() << "no " << std::string(id.begin(), id.end()) << " on the About form";
    return *control;
}

// Taps the middle of the control. Its position counts from the form's window, so the window's
// origin is added to get screen coordinates: a control at (10, 20) of size 40 by 16, in a window
// at (0, 26), is tapped at (30, 54). The idle run lets the tap take effect before the caller goes
// on.
void tap_control(const std::wstring& id)
{
    Control& control = about_control(id);
    RECT window {};
    GetWindowRect(current_modal_form()->get_window(), &window);
    const Point at = control.get_position() + Point { control.get_size().x / 2, control.get_size().y / 2 };
    driver::tap(window.left + at.x, window.top + at.y);
    driver::run_until_idle();
}

// A Pocket PC of OS version 4 closes the form with its done button, every other device with the
// first soft key.
void close_by_device()
{
    if (!MAIN_TEST_SMARTPHONE && MAIN_TEST_OS_MAJOR == 4)
        driver::press_done();
    else
        driver::press_soft_key(0);
}

TEST(About, ShowsTheDistributorsLogoAndOpensItsPages)
{
    install_program_folder();
    bool over_main = false, main_again = false;
    std::wstring product, logo;
    bool logo_button = false;
    // The first step opens the form, the second works on it while it is modal, and the third runs
    // once it has closed. The findings go to locals and are checked after the player has ended.
    run_player(L"", {
        [&] { choose_from_menu(L"About"); },
        [&] {
            // The About form runs over the main form, inside the command.
            over_main = current_modal_form() != nullptr && dynamic_cast<FormMain*>(current_modal_form()) == nullptr;
            // Without the About form on top the lookups below would search the wrong form; the
            // assertion after the run reports it.
            if (!over_main)
                return;
            product = static_cast<ControlFrame&>(about_control(L"frmProduct")).get_text();
            auto& picture = static_cast<ControlPicture&>(about_control(L"frmLOGO"));
            // A hidden picture, or one without a key, leaves the name empty, which matches neither
            // accepted logo below.
            if (picture.is_visible() && picture.get_picture().key())
                logo = picture.get_picture().key()->name;
            logo_button = about_control(L"btnLOGO").is_visible();
            // Tapped only where it is shown, so a hidden button adds no link to the calls compared
            // below.
            if (logo_button)
                tap_control(L"btnLOGO");
            tap_control(L"btnZarn");
            close_by_device();
        },
        [&] {
            main_again = dynamic_cast<FormMain*>(current_modal_form()) != nullptr;
            exit_player();
        },
    });
    ASSERT_TRUE(over_main);
    EXPECT_TRUE(main_again);
    EXPECT_NE(product.find(L"Meloran"), std::wstring::npos);
    // portal.txt names Zarn; the medium logo where it fits, else the small one.
    EXPECT_TRUE(logo == L"zarn_medium" || logo == L"zarn_small") << std::string(logo.begin(), logo.end());
    EXPECT_EQ(logo_button, !MAIN_TEST_SMARTPHONE);
    std::vector<std::wstring> opened;
    // Comparing the whole list checks the number and the order of the links too: the logo's button
    // was tapped before btnZarn.
    for (const driver::ShellCall& call : driver::shell_calls())
        opened.push_back(call.parameters);
    if (MAIN_TEST_SMARTPHONE)
        EXPECT_EQ(opened, (std::vector<std::wstring> { L"http://www.zarn.example/" }));
    else
        EXPECT_EQ(opened, (std::vector<std::wstring> { L"http://www.zarn.example/meloran/", L"http://www.zarn.example/" }));
    EXPECT_TRUE(driver::message_boxes().empty());
    EXPECT_TRUE(device_file_exists(L"\\Program Files\\Meloran\\Settings.xml"));
}

}
