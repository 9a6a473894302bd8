// Another language chosen in the Menu: every text the user sees next is in it, on the main form
// (keys, Menu, a file's popup, the status line) and on the About form, and the next start begins
// in it, the top level's caption included.
#include "E2eSupport.h"

#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "gui/controls/ControlFrame.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace driver = cehost::testing;

// A Smartphone has them at any version, a Pocket PC from version 5 on; elsewhere the key texts are
// neither read nor checked.
constexpr bool has_soft_keys = MAIN_TEST_SMARTPHONE || MAIN_TEST_OS_MAJOR >= 5;

// Matches whole texts only, so a checked menu entry with its "[x] " in front differs from the
// plain one.
bool contains(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Empty when no popup has been shown, so a missing popup fails the text checks instead of reading
// the back of an empty list.
std::vector<std::wstring> last_popup_items()
{
    const auto shown = driver::popups();
    return shown.empty() ? std::vector<std::wstring> {} : shown.back().items;
}

// The first run switches the language and gathers texts from the main form, a popup, the About
// form and the Menu; the second only looks at what a fresh start shows. Texts are copied out
// during the steps, since the forms are gone when they are compared.
TEST(Language, EveryTextFollowsTheChoiceAndTheNextStartKeepsIt)
{
    install_program_folder();
    RecordedSound sound("language");
    // Twenty seconds at 8192 frames a second, which leaves time to read the status line during
    // playback.
    make_ramp_wav(L"\\My Documents\\Lied.wav", 8192 * 20);
    std::wstring status, formats;
    std::vector<std::wstring> keys, menu, file_popup;
    run_player(L"", {
        [&] {
            // From here on the steps name Menu and popup entries in German, so an entry left
            // untranslated would not be found.
            choose_from_menu(L"Deutsch");
            if (has_soft_keys)
                keys = driver::soft_keys(main_form().get_window());
            // A folder's name on the device, which the language does not change.
            open_row(L"My Documents");
            // The answer has to be set before the row is opened, because opening it brings up the
            // popup.
            driver::choose_popup_item(L"Nur diese Datei abspielen");
            open_row(L"Lied.wav");
            file_popup = last_popup_items();
            EXPECT_TRUE(run_until([] { return Document::instance->is_playing(); }));
            // Waited for separately, as the status line need not have its new text at the moment
            // playback is reported.
            EXPECT_TRUE(run_until([&] { return main_frame(L"frmStatus").get_text().starts_with(L"Wiedergabe"); }));
            status = main_frame(L"frmStatus").get_text();
            choose_from_menu(L"Über Meloran");
        },
        [&] {
            formats = static_cast<ControlFrame&>(*current_modal_form()->find_control(L"frmFormats")).get_text();
            if (!MAIN_TEST_SMARTPHONE && MAIN_TEST_OS_MAJOR == 4)
                driver::press_done();
            else
                driver::press_soft_key(0);
        },
        [&] {
            choose_from_menu(L"Beenden");
            // Read after the choice, this is the Menu from which Beenden was chosen.
            menu = last_menu_shown();
        },
    });
    if (has_soft_keys) {
        EXPECT_EQ(keys, (std::vector<std::wstring> { L"Abspielen", L"Menü" }));
    }
    EXPECT_TRUE(contains(file_popup, L"Nur diese Datei abspielen"));
    EXPECT_TRUE(contains(file_popup, L"Ordner abspielen"));
    EXPECT_TRUE(status.starts_with(L"Wiedergabe")) << std::string(status.begin(), status.end());
    EXPECT_EQ(formats, L"Spielt MP3, WAV, Ogg Vorbis und Musepack.");
    // The test does not set the shuffle state, so the entry may appear with or without its check
    // mark.
    EXPECT_TRUE(contains(menu, L"Zufällig") || contains(menu, L"[x] Zufällig"));

    // The next start speaks German from its first frame.
    std::wstring caption_next;
    std::vector<std::wstring> keys_next;
    run_player(L"", {
        [&] {
            if (has_soft_keys)
                keys_next = driver::soft_keys(main_form().get_window());
            // Goes up from wherever this start opened, so that the caption read next is the top
            // level's.
            browse_to(L"");
            caption_next = main_frame(L"frmFolder").get_text();
            choose_from_menu(L"Beenden");
        },
    });
    EXPECT_EQ(caption_next, L"Mein Gerät");
    if (has_soft_keys) {
        EXPECT_EQ(keys_next, (std::vector<std::wstring> { L"Abspielen", L"Menü" }));
    }
}

}
