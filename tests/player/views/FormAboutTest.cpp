// The About form over a dialogs skin of its own: the warning when that skin does not load, the
// logo the portal's language texts choose (the medium one only when it fits the logo's frame),
// the links it opens, the language it takes at every showing, and the settings saved after it.
#include "ViewsFixture.h"

#include "gui/controls/ControlFrame.h"
#include "gui/controls/ControlPicture.h"
#include "gui/graphics/PictureKey.h"
#include "base/Paths.h"
#include "host/testing/ShellCalls.h"

#include <functional>

namespace {

const std::wstring app = L"\\Program Files\\Meloran";

// What the About form showed.
struct Shown {
    std::wstring product;
    // The logo's picture name; empty when the logo is hidden.
    std::wstring logo;
    bool logo_button { false };

    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << testing::PrintToString(shown.product) << " " << testing::PrintToString(shown.logo) << " "
        << shown.logo_button;
}

Control& about_control(const std::wstring& id) { return *current_modal_form()->find_control(id); }

void tap_control(const std::wstring& id)
{
    Control& control = about_control(id);
    RECT window {};
    GetWindowRect(current_modal_form()->get_window(), &window);
    const Point size = control.get_size();
    const Point at = control.get_position() + Point { window.left + size.x / 2, window.top + size.y / 2 };
    cehost::testing::tap(at.x, at.y);
}

// The close button as the device reaches it: the Done button, or the left soft key.
void close_by_device()
{
    if (!VIEWS_TEST_SMARTPHONE && VIEWS_TEST_OS_MAJOR == 4)
        cehost::testing::press_done();
    else
        cehost::testing::press_soft_key(0);
}

class AboutTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        start_form();
    }

    void install_dialogs()
    {
        for (const char* name : { "dialogs.skin", "white.bmp", "grey.bmp" })
            install_fixture(std::string(VIEWS_FIXTURES) + "/" + name, app + L"\\skins\\settings");
        for (const char* name : { "small.bmp", "medium_fit.bmp", "medium_wide.bmp", "medium_tall.bmp" })
            install_fixture(std::string(VIEWS_LOGOS) + "/fun/" + name, app + L"\\fun");
        make_device_file(app + L"\\English.lng",
            "Fits_LOGO_S small\nFits_LOGO_M medium_fit\nWide_LOGO_S small\nWide_LOGO_M medium_wide\n"
            "Tall_LOGO_S small\nTall_LOGO_M medium_tall\nGone_LOGO_S no_small\nGone_LOGO_M no_medium\n"
            "Fits_LOGO_URL http://fits.example/\nZarn_URL http://zarn.example/\n");
    }

    void set_portal(const std::string& name) { make_device_file(app + L"\\portal.txt", "Portal " + name + "\n"); }

    // Shows the About form over the views form; `inside` runs while it is shown, then the form is
    // closed as the device closes it.
    Shown show_about(const std::function<void()>& inside = {})
    {
        Shown shown;
        cehost::testing::run_when_idle({ [&] {
            EXPECT_NE(current_modal_form(), form.get());
            shown.product = static_cast<ControlFrame&>(about_control(L"frmProduct")).get_text();
            auto& logo = static_cast<ControlPicture&>(about_control(L"frmLOGO"));
            if (logo.is_visible() && logo.get_picture().key())
                shown.logo = logo.get_picture().key()->name;
            shown.logo_button = about_control(L"btnLOGO").is_visible();
            if (inside)
                inside();
            close_by_device();
        } });
        document->show_about(*form);
        EXPECT_FALSE(cehost::testing::idle_budget_exhausted());
        cehost::testing::stop_idle_steps();
        return shown;
    }
};

TEST_F(AboutTest, DialogsSkinThatDoesNotLoadWarnsAtEveryAbout)
{
    document->show_about(*form);
    document->show_about(*form);
    const std::vector<cehost::testing::MessageBoxShown> boxes = cehost::testing::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const cehost::testing::MessageBoxShown& box : boxes) {
        EXPECT_EQ(box.owner, form->get_window());
        EXPECT_EQ(box.text, L"Skin failed to load, because memory is low");
        EXPECT_EQ(box.caption, L"Meloran");
        EXPECT_EQ(box.type, UINT(MB_ICONWARNING));
    }
    EXPECT_FALSE(device_file_exists(app + L"\\Settings.xml"));
    EXPECT_FALSE(document->load_dialogs_skin(nullptr));
    ASSERT_EQ(cehost::testing::message_boxes().size(), 3u);
    EXPECT_EQ(cehost::testing::message_boxes().back().owner, HWND {});
}

TEST_F(AboutTest, MediumLogoOnlyWhenItFitsElseSmallElseNone)
{
    install_dialogs();
    // The logo button goes with the logo, and never shows on a Smartphone.
    const bool button = !VIEWS_TEST_SMARTPHONE;
    struct Case {
        const char* portal;
        Shown shown;
    };
    const std::wstring product = L"Zarn Meloran v1.16";
    for (const Case& test : {
             Case { "Fits", { product, L"medium_fit", button } },
             Case { "Wide", { product, L"small", button } },
             Case { "Tall", { product, L"small", button } },
             Case { "Gone", { product, L"", false } },
             Case { "", { product, L"", false } },
         }) {
        if (*test.portal)
            set_portal(test.portal);
        else
            std::filesystem::remove(cehost::testing::host_path(app + L"\\portal.txt"));
        EXPECT_EQ(show_about(), test.shown) << test.portal;
    }
    EXPECT_TRUE(cehost::testing::message_boxes().empty());
}

TEST_F(AboutTest, LinksOpenTheBrowserWithTheLanguagesUrls)
{
    install_dialogs();
    set_portal("Fits");
    show_about([] {
        tap_control(L"btnLOGO");
        tap_control(L"btnZarn");
        cehost::testing::run_until_idle();
    });
    std::vector<std::wstring> opened;
    for (const cehost::testing::ShellCall& call : cehost::testing::shell_calls()) {
        EXPECT_EQ(call.file, L"iexplore.exe");
        opened.push_back(call.parameters);
    }
    if (VIEWS_TEST_SMARTPHONE)
        EXPECT_EQ(opened, (std::vector<std::wstring> { L"http://zarn.example/" }));
    else
        EXPECT_EQ(opened, (std::vector<std::wstring> { L"http://fits.example/", L"http://zarn.example/" }));
}

TEST_F(AboutTest, TakesTheLanguageInUseAndSavesTheSettingsAfter)
{
    install_dialogs();
    set_portal("Fits");
    make_device_file(app + L"\\Deutsch.lng", "Fits_LOGO_S small\nFits_LOGO_M medium_tall\n");
    EXPECT_EQ(show_about().logo, L"medium_fit");
    EXPECT_TRUE(device_file_exists(app + L"\\Settings.xml"));
    EXPECT_EQ(get_file_title(document->dialogs()->get_language_path()), L"English");

    // A language chosen in the main form since.
    document->language = L"Deutsch";
    EXPECT_EQ(show_about().logo, L"small");
    EXPECT_EQ(get_file_title(document->dialogs()->get_language_path()), L"Deutsch");
    EXPECT_NE(read_device_text(app + L"\\Settings.xml").find("Deutsch"), std::string::npos);
}

}
