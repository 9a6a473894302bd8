// The main form of the running player: its Menu popup, the commands chosen there reaching the
// Document and the settings, the transport soft key, and what the status line and the folder
// caption show.
#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "base/FileAssociation.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "gui/controls/ControlFrame.h"
#include "host/gdi/DisplayPower.h"
#include "host/testing/Clock.h"
#include "host/testing/DevicePower.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace {

namespace driver = cehost::testing;

// Picks between the two ways the helpers below read and press the transport key. It is tested with
// a plain if, so both branches must compile for each device kind.
constexpr bool has_soft_keys = MAIN_TEST_SMARTPHONE || MAIN_TEST_OS_MAJOR >= 5;

// The pointer is dereferenced unchecked, so the tests call this inside the steps handed to
// run_player and copy what they check later into locals.
Document& document() { return *Document::instance; }

// Whether the key that plays, pauses and resumes shows the text: the left soft key, or a button of
// the bar where there are no soft keys (the bar holds the visible ones only).
bool transport_key_shows(const std::wstring& text)
{
    // at(0) throws if the window has no soft key, where plain indexing would read out of range.
    if (has_soft_keys)
        return driver::soft_keys(main_form().get_window()).at(0) == text;
    // The bar is searched by text, not by position, because the place of the key on it differs
    // between device kinds.
    const auto buttons = driver::menu_bar_buttons(main_form().get_window());
    return std::any_of(buttons.begin(), buttons.end(), [&](const auto& button) { return button.text == text; });
}

// The left soft key, or the bar's button of that text where there are none.
void press_transport_key(const std::wstring& text)
{
    if (has_soft_keys) {
        // Pressing also checks the label: a key that shows another text is not pressed. A failed
        // ASSERT returns from this helper alone; the step that called it goes on.
        ASSERT_EQ(driver::soft_keys(main_form().get_window()).at(0), text);
        driver::press_soft_key(0);
    } else {
        const auto buttons = driver::menu_bar_buttons(main_form().get_window());
        size_t index = 0;
        while (index < buttons.size() && buttons[index].text != text)
            ++index;
        // An index equal to the size means that no button had the text, so the press below is not
        // reached with a bad index.
        ASSERT_LT(index, buttons.size()) << "no bar button for the key";
        driver::press_menu_button(int(index));
    }
    // Lets the player handle the press before returning, so callers can check the Document on
    // their next line without waiting.
    driver::run_until_idle();
}

// Lets the main form's timer refresh the status `count` more times (each refresh resets the
// device's idle timer).
void ticks(int count)
{
    // The target is taken from the count now: at 7 resets, ticks(2) waits for 9. The wait tests
    // for at least that many, since several refreshes may pass between two looks.
    const int until = driver::system_idle_timer_resets() + count;
    EXPECT_TRUE(run_until([&] { return driver::system_idle_timer_resets() >= until; }));
}

bool status_is(const std::wstring& text)
{
    // The text is polled because it may change some time after the command or event behind it. The
    // result is that of run_until, so callers have to check it.
    return run_until([&] { return main_frame(L"frmStatus").get_text() == text; });
}

TEST(MainForm, TheMenuShowsTheStateWhileStopped)
{
    install_program_folder();
    std::vector<std::wstring> menu;
    run_player(L"", {
        [&] {
            // Choosing Exit both brings up the menu and ends the run, so no exit_player follows.
            // The entries are read back afterwards.
            choose_from_menu(L"Exit");
            menu = last_menu_shown();
        },
    });
    // In these lists "[x] " marks a checked entry, "-" a separator and two leading spaces an entry
    // of a submenu. Shuffle and Repeat are expected to be on, and the equalizer off, in a freshly
    // installed folder.
    std::vector<std::wstring> expected { L"Refresh list", L"-", L"[x] Shuffle", L"[x] Repeat", L"Equalizer", L"-" };
    if (!MAIN_TEST_SMARTPHONE) {
        expected.insert(expected.end(), { L"Screen off", L"  [x] Never", L"  After 10 seconds", L"  After 30 seconds",
                                            L"  After 1 minute", L"  After 2 minutes" });
    }
    // The language files beside the program, in name order, the one in use checked.
    expected.insert(expected.end(), { L"Language", L"  Deutsch", L"  [x] English", L"-", L"Help", L"About", L"Exit" });
    // The whole list is compared, so an entry added, moved or renamed fails here as well as one
    // with the wrong check mark.
    EXPECT_EQ(menu, expected);
}

// What a command chosen in the Menu changes in the Document; the settings file keeps it.
struct MenuCommand {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const wchar_t* item;
    bool pocket_pc_only;
    // Asked twice, of the running Document and of one loaded from the settings. It must therefore
    // rest on saved state alone, and be false before the command, or the test would prove nothing.
    std::function<bool(Document&)> holds;
    // In the language the command leaves.
    const wchar_t* exit_item = L"Exit";
};

class MainFormCommand : public testing::TestWithParam<MenuCommand> {};

TEST_P(MainFormCommand, ReachesTheDocumentAndIsSaved)
{
    const MenuCommand& command = GetParam();
    if (command.pocket_pc_only && MAIN_TEST_SMARTPHONE)
        GTEST_SKIP() << "a Smartphone has no such entry";
    install_program_folder();
    bool held = false;
    run_player(L"", {
        [&] {
            choose_from_menu(command.item);
            held = command.holds(document());
            // Leaving through the Menu needs the entry's text in the language now in use: after
            // Deutsch it is Beenden, no longer Exit.
            choose_from_menu(command.exit_item);
        },
    });
    EXPECT_TRUE(held);
    // A new Document that has done nothing but load the settings can satisfy the condition only if
    // the command's effect was saved by the time the player ended.
    Document reloaded;
    reloaded.load_settings();
    EXPECT_TRUE(command.holds(reloaded));
}

// Shuffle and Repeat start checked, so choosing them turns them off and their conditions are
// negated. The 3 for "After 1 minute" is its place in the submenu, counted from Never as 0: 10
// seconds is 1, 30 seconds 2.
INSTANTIATE_TEST_SUITE_P(Menu, MainFormCommand,
    testing::Values(MenuCommand { "Shuffle", L"Shuffle", false, [](Document& d) { return !d.playlist.random; } },
        MenuCommand { "Repeat", L"Repeat", false, [](Document& d) { return !d.playlist.repeat; } },
        MenuCommand { "Equalizer", L"Equalizer", false, [](Document& d) { return d.is_equalizer_on(); } },
        MenuCommand { "ScreenOff", L"After 1 minute", true, [](Document& d) { return d.screen_off() == 3; } },
        MenuCommand { "Language", L"Deutsch", false, [](Document& d) { return d.language == L"Deutsch"; },
            L"Beenden" }),
    [](const testing::TestParamInfo<MenuCommand>& info) { return std::string(info.param.name); });

TEST(MainForm, AnotherLanguageReloadsTheKeysAndTheMenu)
{
    install_program_folder();
    std::vector<std::wstring> keys;
    std::vector<std::wstring> menu;
    run_player(L"", {
        [&] {
            choose_from_menu(L"Deutsch");
            if (has_soft_keys) {
                keys = driver::soft_keys(main_form().get_window());
            } else {
                for (const auto& button : driver::menu_bar_buttons(main_form().get_window()))
                    keys.push_back(button.text);
            }
            choose_from_menu(L"Beenden");
            menu = last_menu_shown();
        },
    });
    // The Pocket PC 4 bar puts the menu first.
    std::sort(keys.begin(), keys.end());
    // Sorted, the play key comes before the menu key on either layout, so one expected list serves
    // both.
    EXPECT_EQ(keys, (std::vector<std::wstring> { L"Abspielen", L"Men\u00fc" }));
    // Guards the indexing below. Entry 3 is the Repeat entry, after the refresh entry, a separator
    // and Shuffle.
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[3], L"[x] Wiederholen");
    EXPECT_EQ(menu.back(), L"Beenden");
}

// Starts with Shuffle and Repeat both on and turns them off one after the other, so each of the
// three texts differs from the last by one setting. The order of the two choices matters to the
// expected texts.
TEST(MainForm, TheStatusLineFollowsThePlayList)
{
    install_program_folder();
    RecordedSound sound("status");
    make_ramp_wav(L"\\My Documents\\Album\\1.wav", 8192 * 20);
    const std::wstring second = make_ramp_wav(L"\\My Documents\\Album\\2.wav", 8192 * 20);
    bool shuffled = false;
    bool ordered = false;
    bool once = false;
    run_player(second, {
        [&] {
            shuffled = status_is(L"Playing a shuffle of 2");
            choose_from_menu(L"Shuffle");
            // In path order the second file is the second entry.
            ordered = status_is(L"Playing repeat 2 of 2");
            choose_from_menu(L"Repeat");
            once = status_is(L"Playing 2 of 2");
            exit_player();
        },
    });
    EXPECT_TRUE(shuffled);
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(once);
}

TEST(MainForm, AFileThatCannotPlayIsSaidSo)
{
    install_program_folder();
    // The first twelve bytes have the shape of a WAV header, but no format or data chunk follows,
    // so the name and the start of the file promise more than it holds.
    const std::wstring path = make_device_file(L"\\My Documents\\broken.wav", "RIFF....WAVEjunk");
    bool said = false;
    run_player(path, {
        [&] {
            // Waiting for the message first makes sure that the file has been tried before
            // is_playing is checked; earlier, false would say nothing.
            said = status_is(L"Can't play this file");
            EXPECT_FALSE(document().is_playing());
            exit_player();
        },
    });
    EXPECT_TRUE(said);
}

TEST(MainForm, TheTransportKeyPausesAndResumes)
{
    install_program_folder();
    RecordedSound sound("transport");
    const std::wstring path = make_ramp_wav(L"\\My Documents\\long.wav", 8192 * 20);
    run_player(path, {
        [&] {
            ASSERT_TRUE(run_until([] { return document().is_playing(); }));
            press_transport_key(L"Pause");
            // The user's wish and the state of the output are checked apart, because a phone call
            // pauses the output without setting user_paused.
            EXPECT_TRUE(document().user_paused);
            EXPECT_TRUE(document().output.is_paused());
            press_transport_key(L"Resume");
            EXPECT_FALSE(document().user_paused);
            EXPECT_FALSE(document().output.is_paused());
            choose_from_menu(L"Stop");
            EXPECT_FALSE(document().is_playing());
            EXPECT_TRUE(transport_key_shows(L"Play"));
            exit_player();
        },
    });
}

TEST(MainForm, APhoneCallPausesUnlessTheUserHasPaused)
{
    install_program_folder();
    RecordedSound sound("call");
    const std::wstring path = make_ramp_wav(L"\\My Documents\\long.wav", 8192 * 20);
    run_player(path, {
        [&] {
            ASSERT_TRUE(run_until([] { return document().is_playing(); }));
            set_phone_call(true);
            EXPECT_TRUE(run_until([] { return document().output.is_paused(); }));
            // This flag tells the two pauses apart: it stays false for a call, and the output
            // resumes when the call ends.
            EXPECT_FALSE(document().user_paused);
            EXPECT_TRUE(transport_key_shows(L"Resume"));
            set_phone_call(false);
            EXPECT_TRUE(run_until([] { return !document().output.is_paused(); }));
            // A pause the user chose outlasts the call.
            press_transport_key(L"Pause");
            set_phone_call(true);
            // The output is already paused, so there is no change to wait for. The refreshes give
            // the player time to notice the call and then its end; without them the checks below
            // could pass before it had reacted.
            ticks(2);
            set_phone_call(false);
            ticks(2);
            EXPECT_TRUE(document().output.is_paused());
            EXPECT_TRUE(document().user_paused);
            exit_player();
        },
    });
}

TEST(MainForm, ALongFolderShowsItsTailInTheCaption)
{
    install_program_folder();
    RecordedSound sound("caption");
    const std::wstring folder = L"\\My Documents\\A folder with a name far too long for any caption\\and deeper";
    const std::wstring path = make_ramp_wav(folder + L"\\x.wav", 8192 * 20);
    std::wstring caption;
    int width = 0;
    int wider = 0;
    run_player(path, {
        [&] {
            ASSERT_TRUE(run_until([] { return document().is_playing(); }));
            ControlFrame& frame = main_frame(L"frmFolder");
            caption = frame.get_text();
            const Point border_min = frame.property_point(L"BorderMin", {});
            const Point border_max = frame.property_point(L"BorderMax", border_min);
            // The room for text is the frame's width less the border on each side; BorderMax falls
            // back to BorderMin when it is not set.
            width = frame.get_size().x - border_min.x - border_max.x;
            const std::wstring tail = caption.substr(3);
            // Measures the caption as it would be with one more character of the folder. With a
            // folder of 70 characters and a tail of 10, the text starts at index 59 and has 11
            // characters.
            wider = frame.get_font().text_extent(L"..." + folder.substr(folder.size() - tail.size() - 1)).x;
            // Measured inside the step, while the form and the frame's font still exist; the plain
            // numbers are compared after the run.
            EXPECT_LT(frame.get_font().text_extent(caption).x, width);
            exit_player();
        },
    });
    ASSERT_GT(caption.size(), 3u);
    EXPECT_EQ(caption.substr(0, 3), L"...");
    EXPECT_EQ(folder.substr(folder.size() - (caption.size() - 3)), caption.substr(3));
    // One character more would not fit.
    EXPECT_GE(wider, width);
}

TEST(MainForm, TheScreenGoesOffOnlyWhilePlaying)
{
    if (MAIN_TEST_SMARTPHONE)
        GTEST_SKIP() << "a Smartphone's shell minds its display";
    install_program_folder();
    // Time now moves by the calls to advance, so the idle limits are reached without real waiting
    // and at exact points.
    driver::use_manual_clock(1000);
    RecordedSound sound("screen-off");
    make_ramp_wav(L"\\My Documents\\long.wav", 8192 * 60);
    run_player(L"", {
        [&] {
            choose_from_menu(L"After 10 seconds");
            // 15 seconds is past the 10 second limit, but nothing plays, so the display has to
            // stay on.
            driver::advance(15000);
            EXPECT_TRUE(cehost::display_is_on());
            std::wstring open = L"\\My Documents\\long.wav";
            document().open(open);
            ASSERT_TRUE(document().is_playing());
            // One second past the limit, now with a file playing: the same setting turns the
            // display off.
            driver::advance(11000);
            EXPECT_FALSE(cehost::display_is_on());
            exit_player();
        },
    });
}

TEST(MainForm, AtTheEndOfAFileThePlayerMovesOnAndStopsAfterTheLast)
{
    install_program_folder();
    RecordedSound sound("end-of-file");
    setenv("CEHOST_AUDIO_SPEED", "4", 1);
    // The ramps start at 0 and 10000 and are 4096 frames long, so they share no frame number and
    // each sample tells its file. At 8192 frames a second and four times the speed, each file
    // lasts an eighth of a second.
    const std::wstring first = make_ramp_wav(L"\\My Documents\\Two\\1.wav", 4096, 8192, 1, 0);
    make_ramp_wav(L"\\My Documents\\Two\\2.wav", 4096, 8192, 1, 10000);
    // Shuffle and Repeat are off before the first file plays: chosen in the Menu while it plays,
    // they would race the sound, which reaches the end of the list within a quarter of a second.
    {
        // Loading before saving keeps the other settings as they were. The block ends this
        // Document before the player starts and reads the file.
        Document settings;
        settings.load_settings();
        settings.playlist.random = false;
        settings.playlist.repeat = false;
        settings.save_settings();
    }
    bool stopped = false;
    run_player(first, {
        [&] {
            // Playing must be seen first, or the wait for it to stop would be met before the sound
            // had begun.
            ASSERT_TRUE(run_until([] { return document().is_playing(); }));
            stopped = run_until([] { return !document().is_playing(); });
            EXPECT_TRUE(transport_key_shows(L"Play"));
            exit_player();
        },
    });
    ASSERT_TRUE(stopped);
    const auto samples = sound.samples();
    // Exactly two files of 4096 frames: a gap, a repeat or a cut end would change the count.
    ASSERT_EQ(samples.size(), 8192u);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Sample 4095 is still frame 4095 of the first file; sample 4096 is frame 10000, the start
        // of the second, and the last one, 8191, is frame 14095.
        const int expected = i < 4096 ? int(i) : int(10000 + i - 4096);
        ASSERT_EQ(ramp_frame(samples[i]), expected) << "at sample " << i;
    }
}

// The entry names the state the registry holds; choosing it takes the four types, choosing it
// again gives them back.
TEST(MainForm, TheAssociationEntryTakesAndGivesBackTheFileTypes)
{
    install_program_folder();
    for (const wchar_t* ext : { L"mp3", L"wav", L"ogg", L"mpc" }) {
        // Each extension gets a type and an open command of its own, so there is an earlier owner
        // to give it back to.
        const std::wstring type = std::wstring(L"other") + ext;
        registry_write_string(std::wstring(L"HKEY_CLASSES_ROOT\\.") + ext, L"", type);
        registry_write_string(L"HKEY_CLASSES_ROOT\\" + type + L"\\Shell\\Open\\Command", L"", L"\\Windows\\other.exe %1");
    }
    std::vector<std::wstring> before;
    std::vector<std::wstring> taken;
    std::wstring command_taken;
    std::wstring command_given_back;
    run_player(L"", {
        [&] {
            choose_from_menu(L"Open audio files with Meloran");
            // The recorded menu shows the state from before the choice took effect, so this one is
            // unchecked although the types are taken by now. The check mark appears in the menu
            // opened for the second choice.
            before = last_menu_shown();
            query_file_association(L"ogg", command_taken, nullptr, nullptr);
            choose_from_menu(L"Open audio files with Meloran");
            taken = last_menu_shown();
            query_file_association(L"ogg", command_given_back, nullptr, nullptr);
            exit_player();
        },
    });
    EXPECT_NE(std::find(before.begin(), before.end(), L"Open audio files with Meloran"), before.end());
    EXPECT_NE(std::find(taken.begin(), taken.end(), L"[x] Open audio files with Meloran"), taken.end());
    // The program's path is expected in quotes, which keeps it whole if it has spaces. Only ogg is
    // queried, standing for the four types.
    EXPECT_EQ(command_taken, L"\"" + expand_path(L"%app_full_name%") + L"\" %1");
    EXPECT_EQ(command_given_back, L"\\Windows\\other.exe %1");
}

}
