// The play commands of the main form on the entry selected in its file list, and what the form
// shows while a file plays: the layout, the time, the volume and the position bar.
#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "base/Paths.h"
#include "gui/controls/ControlButtonBase.h"
#include "gui/controls/ControlCheckBox.h"
#include "gui/controls/ControlSlider.h"
#include "player/ControlFileList.h"
#include "player/Document.h"
#include "player/PanelPlay.h"

#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The running player's Document. The tests call this from steps, since the player destroys its
// Document before WinMain returns.
Document& document() { return *Document::instance; }

// Looks the control up by its skin id on each call, so that no reference has to be kept across a
// reload of the form.
ControlFileList& file_list()
{
    auto* list = dynamic_cast<ControlFileList*>(main_form().find_control(L"lstFiles"));
    if (!list)
        ADD_FAILURE() << "no file list";
    return *list;
}

PanelPlay& play_panel()
{
    auto* panel = dynamic_cast<PanelPlay*>(main_form().find_control(L"panelPlay"));
    if (!panel)
        ADD_FAILURE() << "no display panel";
    return *panel;
}

// Gives the command straight to the form without opening a menu. The form has handled it when this
// returns, so a test can check the state on the next line.
void command(const std::wstring& name)
{
    std::wstring text = name;
    main_form().on_command(text);
}

// Shows the folder and selects the entry of the path in it, as browsing there would.
void select(const std::wstring& folder, const std::wstring& path)
{
    // The separator at the end makes this a folder to read; a path without it can name a file to
    // be selected in its folder.
    document().read_folder(folder + L"\\");
    file_list().select_path(path);
    // select_path falls back to the first row for a path that is not listed, so a wrong path has
    // to be caught here, before a command acts on the wrong entry.
    ASSERT_EQ(file_list().selected_path(), path);
}

// Music holds a and b, its subfolder Sub holds c, and d lies elsewhere. A list made from Music
// therefore has 2 entries without subfolders and 3 with them, and one made from the folder of d
// has 1.
const std::wstring music = L"\\My Documents\\Music";
const std::wstring a = music + L"\\a.wav";
const std::wstring b = music + L"\\b.wav";
const std::wstring sub = music + L"\\Sub";
const std::wstring c = sub + L"\\c.wav";
const std::wstring d = L"\\Other\\d.wav";

void make_tracks()
{
    // Twenty seconds at 8192 frames a second, long enough for a file to be still playing when a
    // step checks it.
    for (const std::wstring& path : { a, b, c, d })
        make_ramp_wav(path, 8192 * 20);
}

// One play as a user makes it: the folder shown, the entry selected in it and the command given.
struct Selection {
    std::wstring folder;
    std::wstring path;
    std::wstring command;
};

// The plays run in order in one session, and the fields after them are what the Document must hold
// once the last one has started. With two plays, the first only sets up the list that the second
// finds.
struct PlayCase {
    const char* name;
    std::vector<Selection> plays;
    std::wstring list_folder;
    bool subfolder;
    int entries;
    std::wstring current;
    bool single_file;
};

class PlayCommand : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayCommand, BuildsThePlayListAndPlays)
{
    const PlayCase& play = GetParam();
    install_program_folder();
    RecordedSound sound("play-command");
    make_tracks();
    // The step copies the state into these locals because the Document is gone once run_player
    // returns. No case expects 0 entries or a player that is not playing, so a step that did not
    // run fails the test.
    std::wstring folder;
    bool subfolder = false;
    int entries = 0;
    std::wstring current;
    bool single = true;
    bool playing = false;
    run_player(L"", {
        [&] {
            // In path order, so the current entry is the one chosen and not moved to the front.
            command(L"Random");
            for (const Selection& selection : play.plays) {
                select(selection.folder, selection.path);
                command(selection.command);
            }
            const Document& doc = document();
            // A file's folder keeps its separator, a folder entry has none.
            folder = strip_trailing_slash(doc.playlist.folder);
            subfolder = doc.playlist.subfolder;
            entries = doc.playlist.count();
            current = doc.playlist.current_path();
            single = doc.single_file;
            playing = doc.is_playing();
            exit_player();
        },
    });
    EXPECT_EQ(folder, play.list_folder);
    EXPECT_EQ(subfolder, play.subfolder);
    EXPECT_EQ(entries, play.entries);
    EXPECT_EQ(current, play.current);
    EXPECT_EQ(single, play.single_file);
    EXPECT_TRUE(playing);
}

// The two cases that begin with PlaySubfolder show when Play builds a new list. The first play
// lists a, b and c. Play on c finds it in that list and only moves to it, so 3 entries and the
// subfolder flag stay. Play on d finds no such entry and takes the folder of d without subfolders,
// which gives 1. The name of each case becomes part of the test's name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, PlayCommand,
    testing::Values(
        PlayCase { "PlayOnAFolderTakesItsSubfolders", { { L"\\My Documents", music, L"Play" } }, music, true, 3, a, false },
        PlayCase { "PlayFolderOnAFolderLeavesThemOut", { { L"\\My Documents", music, L"PlayFolder" } }, music, false, 2, a,
            false },
        PlayCase { "PlaySubfolderOnAFile", { { music, b, L"PlaySubfolder" } }, music, true, 3, b, false },
        PlayCase { "PlaySingleOnAFile", { { music, b, L"PlaySingle" } }, music, false, 2, b, true },
        PlayCase { "PlayKeepsAListThatCoversTheFile", { { music, a, L"PlaySubfolder" }, { sub, c, L"Play" } }, music, true,
            3, c, false },
        PlayCase { "PlayElsewhereTakesTheFilesFolderAlone", { { music, a, L"PlaySubfolder" }, { L"\\Other", d, L"Play" } },
            L"\\Other", false, 1, d, false },
        PlayCase { "AnotherPlayCommandEndsSingleFileMode", { { music, a, L"PlaySingle" }, { music, b, L"PlayFolder" } },
            music, false, 2, b, false }),
    [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

// Plays and stops in one step and compares the list's place with that of two controls of the skin,
// one for each layout.
TEST(PlayingForm, SwitchesLayoutsWithTheDocument)
{
    install_program_folder();
    RecordedSound sound("layouts");
    make_tracks();
    run_player(L"", {
        [&] {
            Control& playing_rect = *main_form().find_control(L"lstFiles_playsize");
            Control& stopped_rect = *main_form().find_control(L"lstFiles_bigsize");
            select(music, a);
            // The track has 8192 * 20 = 163840 samples of two bytes, which is 327680 bytes or
            // 320K; the short header does not change the rounded figure.
            EXPECT_EQ(main_frame(L"frmStatus").get_text(), L"320K");
            EXPECT_FALSE(play_panel().get_visible());
            command(L"PlayFolder");
            ASSERT_TRUE(document().is_playing());
            // The list takes no input while a file plays and must be enabled again after the stop.
            EXPECT_FALSE(file_list().get_enabled());
            EXPECT_EQ(file_list().get_design_size(), playing_rect.get_design_size());
            EXPECT_EQ(file_list().get_design_position(), playing_rect.get_design_position());
            EXPECT_TRUE(play_panel().get_visible());
            command(L"Stop");
            EXPECT_TRUE(file_list().get_enabled());
            EXPECT_EQ(file_list().get_design_size(), stopped_rect.get_design_size());
            EXPECT_EQ(file_list().get_design_position(), stopped_rect.get_design_position());
            EXPECT_FALSE(play_panel().get_visible());
            // A folder has no size to show.
            select(L"\\My Documents", music);
            EXPECT_EQ(main_frame(L"frmStatus").get_text(), L"");
            exit_player();
        },
    });
}

TEST(PlayingForm, AReloadKeepsThePlayingLayoutAndTheFilePlayed)
{
    install_program_folder();
    RecordedSound sound("reload");
    make_tracks();
    run_player(L"", {
        [&] {
            select(music, b);
            command(L"PlayFolder");
            ASSERT_TRUE(document().is_playing());
            choose_from_menu(L"Deutsch");
            // Looked up after the language was changed, since the form's controls may have been
            // made anew by then.
            Control& playing_rect = *main_form().find_control(L"lstFiles_playsize");
            EXPECT_EQ(file_list().get_design_size(), playing_rect.get_design_size());
            // The selection has to survive the reload by its path, not fall back to the first row.
            EXPECT_EQ(file_list().selected_path(), b);
            // The menu is in German now, so exit_player, which chooses the item "Exit", would not
            // find it.
            choose_from_menu(L"Beenden");
        },
    });
}

// Returns "?" while the display has no inner container or no clock in it. That equals no time, so
// a wait on this text goes on instead of failing.
std::wstring clock_text()
{
    Container* display = play_panel().display().inner_container();
    auto* clock = display ? dynamic_cast<ControlButtonBase*>(display->find_control(L"btnClock")) : nullptr;
    return clock ? clock->get_text() : L"?";
}

TEST(PlayingForm, TheClockAndThePositionBarShowWhatIsHeard)
{
    install_program_folder();
    RecordedSound sound("clock");
    make_tracks();
    std::wstring elapsed;
    std::wstring remaining;
    double bar = -1;
    // The file is named on the command line, so it plays without any command from the step.
    run_player(a, {
        [&] {
            // A wait that runs out is only noted, so the step still reaches exit_player and the
            // player can end.
            EXPECT_TRUE(run_until([] { return clock_text() == L"0:00:01"; }));
            elapsed = clock_text();
            bar = play_panel().position_panel().position_bar().get_slider_position();
            // Switches the clock from the time played to the time left, which is shown with a
            // minus sign.
            command(L"DisplayEnter");
            remaining = clock_text();
            exit_player();
        },
    });
    EXPECT_EQ(elapsed, L"0:00:01");
    // The position bar shows the same second of the twenty, not the reader's, which runs ahead by
    // what the output holds queued.
    EXPECT_GE(bar, 1.0 / 20);
    EXPECT_LT(bar, 2.0 / 20);
    // Twenty seconds less what was heard, with its sign.
    EXPECT_TRUE(remaining == L"-0:00:18" || remaining == L"-0:00:19") << std::string(remaining.begin(), remaining.end());
}

TEST(PlayingForm, TheVolumeBarSetsTheOutputAndItsIndicator)
{
    install_program_folder();
    RecordedSound sound("volume");
    make_tracks();
    double muted = -1;
    double half = -1;
    bool checked_at_zero = true;
    bool checked_at_half = false;
    run_player(a, {
        [&] {
            ASSERT_TRUE(run_until([] { return document().is_playing(); }));
            PanelLevels& levels = play_panel().levels();
            // At zero the output is silent and the indicator must lose its check; at one half it
            // must get it back.
            levels.volume().set_position(0);
            muted = document().output.get_volume();
            checked_at_zero = levels.volume_indicator().is_checked();
            levels.volume().set_position(0.5);
            half = document().output.get_volume();
            checked_at_half = levels.volume_indicator().is_checked();
            exit_player();
        },
    });
    EXPECT_EQ(muted, 0);
    EXPECT_FALSE(checked_at_zero);
    EXPECT_DOUBLE_EQ(half, 0.5);
    EXPECT_TRUE(checked_at_half);
    // A fresh Document reads what the run saved. This works only after run_player has returned,
    // and it must find the last position set, 0.5, and not the zero before it.
    Document reloaded;
    reloaded.load_settings();
    EXPECT_DOUBLE_EQ(reloaded.output.get_volume(), 0.5);
}

TEST(PlayingForm, DraggingThePositionBarWithNothingPlayingOnlyMovesTheBar)
{
    install_program_folder();
    double position = -1;
    run_player(L"", {
        [&] {
            ControlSlider& bar = play_panel().position_panel().position_bar();
            // Calls the form's handler directly. With nothing playing there is no place to seek
            // to, so the bar keeps 0.25 and no play starts.
            main_form().on_slider_drag(&bar, 0.25);
            position = bar.get_slider_position();
            EXPECT_FALSE(document().is_playing());
            exit_player();
        },
    });
    EXPECT_DOUBLE_EQ(position, 0.25);
}

// A file played alone starts again at its end while Repeat is on and stops the player once Repeat
// is off; the next file of its folder is never heard.
TEST(PlayingForm, AtItsEndASingleFilePlaysAgainOnlyWithRepeat)
{
    install_program_folder();
    RecordedSound sound("single-file");
    setenv("CEHOST_AUDIO_SPEED", "4", 1);
    make_ramp_wav(a, 4096);
    // The ramp in this file begins at 10000 and that of a at 0, so a single sample of b in the
    // recording would be noticed.
    make_ramp_wav(b, 4096, 8192, 1, 10000);
    bool stopped = false;
    run_player(L"", {
        [&] {
            select(music, a);
            command(L"PlaySingle");
            // The form's timer replays it, so the messages go on being taken meanwhile.
            ASSERT_TRUE(run_until([&] { return sound.samples().size() > 4096 * 2; }));
            // Repeat is on from the start, so this command turns it off. By now more than 8192
            // samples were heard, which takes a third play of the 4096 in the file.
            command(L"Repeat");
            stopped = run_until([] { return !document().is_playing(); });
            exit_player();
        },
    });
    ASSERT_TRUE(stopped);
    const auto samples = sound.samples();
    ASSERT_GE(samples.size(), 4096u * 2);
    EXPECT_EQ(samples.size() % 4096, 0u) << "whole plays of the file only";
    // The ramp must begin again at each multiple of 4096: sample 4095 holds 4095 and sample 4096
    // holds 0. A gap, a cut or a sample of b breaks this.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(ramp_frame(samples[i]), int(i % 4096)) << "at sample " << i;
}

TEST(PlayingForm, AFileGoneByTheEndOfItsPlayIsDroppedFromTheList)
{
    install_program_folder();
    RecordedSound sound("vanished");
    setenv("CEHOST_AUDIO_SPEED", "4", 1);
    make_ramp_wav(a, 4096);
    // Long enough to be still in the list and playing when the step looks at the result.
    make_ramp_wav(b, 8192 * 20);
    bool dropped = false;
    run_player(L"", {
        [&] {
            // Turns off the random order, which is on by default, so that b follows a.
            command(L"Random");
            select(music, a);
            command(L"PlayFolder");
            ASSERT_TRUE(document().is_playing());
            // The reader keeps its file open; the folder no longer lists it.
            std::filesystem::remove(cehost::testing::host_path(a));
            // Nothing tells the step when a has ended, so it takes messages until the folder's
            // entries no longer hold a.
            dropped = run_until([] {
                const auto& entries = document().folder_entries();
                return std::none_of(entries.begin(), entries.end(), [](const FileEntry& e) { return e.path == a; });
            });
            EXPECT_EQ(document().playlist.paths(), std::vector<std::wstring> { b });
            exit_player();
        },
    });
    EXPECT_TRUE(dropped);
}

}
