// The player from its WinMain on: a cold start, a skin that does not do, a file named on the
// command line, and second starts that hand their file over.
#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "audio/Track.h"
#include "gui/controls/ControlFrame.h"
#include "gui/runtime/Application.h"
#include "host/testing/ChildProcess.h"
#include "host/testing/DeviceFolders.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

namespace driver = cehost::testing;

// Written when a normal run ends, so its presence or absence shows whether the player saved its
// settings.
constexpr const wchar_t* settings_file = L"\\Program Files\\Meloran\\Settings.xml";

bool main_window_shown()
{
    HWND window = main_form().get_window();
    return window && IsWindowVisible(window);
}

TEST(Startup, AColdStartShowsTheTopLevelAndKeepsTheDefaults)
{
    install_program_folder();
    bool shown = false;
    std::wstring caption;
    std::vector<std::wstring> keys;
    // The step only collects what the running form shows. The checks follow after the exit, when
    // the window is gone.
    const int result = run_player(L"", {
        [&] {
            shown = main_window_shown();
            caption = main_frame(L"frmFolder").get_text();
            keys = driver::soft_keys(main_form().get_window());
            exit_player();
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, L"My device");
    // Other devices have no soft keys to compare.
    if (MAIN_TEST_SMARTPHONE || MAIN_TEST_OS_MAJOR >= 5) {
        EXPECT_EQ(keys, (std::vector<std::wstring> { L"Play", L"Menu" }));
    }
    EXPECT_TRUE(driver::message_boxes().empty());

    // Checked before loading, so that the values below are known to come from what the run wrote
    // and not from a new Document.
    ASSERT_TRUE(device_file_exists(settings_file));
    Document document;
    document.load_settings();
    EXPECT_EQ(document.language, L"English");
    EXPECT_TRUE(document.playlist.random);
    EXPECT_TRUE(document.playlist.repeat);
    EXPECT_FALSE(document.is_equalizer_on());
    EXPECT_EQ(document.screen_off(), 0);
    EXPECT_TRUE(document.is_at_root());
}

// Each case spoils the default skin in its own way; the start ends with the warning and writes
// nothing.
struct SpoiltSkin {
    const char* name;
    // Gets the host path of the skin in the installed copy, so the build's own file stays as it
    // is.
    std::function<void(const std::filesystem::path& skin)> spoil;
};

class StartupWithSpoiltSkin : public testing::TestWithParam<SpoiltSkin> {};

TEST_P(StartupWithSpoiltSkin, WarnsAndSavesNothing)
{
    install_program_folder();
    // Must follow the installation, which would otherwise write the good skin over the spoilt one.
    GetParam().spoil(driver::host_path(L"\\Program Files\\Meloran\\skins\\default\\default.skin"));
    // There are no steps because the main form does not come up. WinMain still returns 0, so the
    // message box is the only sign of the failure.
    EXPECT_EQ(run_player(L"", {}), 0);
    const auto boxes = driver::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box has no owner, as there is no main window at that point.
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, L"Skin failed to load, because memory is low");
    EXPECT_EQ(boxes[0].caption, L"Meloran");
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONWARNING));
    EXPECT_FALSE(device_file_exists(settings_file));
    EXPECT_EQ(driver::find_window(L"TavioClass_Meloran"), nullptr);
}

// Three ways to fail: no file, a file cut to 40 bytes, and a readable skin that is the wrong one.
// All three must lead to the same warning.
INSTANTIATE_TEST_SUITE_P(Skins, StartupWithSpoiltSkin,
    testing::Values(
        SpoiltSkin { "Missing", [](const std::filesystem::path& skin) { std::filesystem::remove(skin); } },
        SpoiltSkin { "NotASkin",
            [](const std::filesystem::path& skin) { std::filesystem::resize_file(skin, 40); } },
        // The dialogs skin is a sound skin of another name.
        SpoiltSkin { "AnotherName",
            [](const std::filesystem::path& skin) {
                // Going up twice from skins/default/default.skin leads to skins, where the
                // settings folder lies beside default.
                std::filesystem::copy_file(skin.parent_path().parent_path() / "settings" / "dialogs.skin", skin,
                    std::filesystem::copy_options::overwrite_existing);
            } }),
    [](const testing::TestParamInfo<SpoiltSkin>& info) { return std::string(info.param.name); });

TEST(Startup, AFileOnTheCommandLinePlaysAtOnceWithItsFolder)
{
    install_program_folder();
    // Needed before the run, as the order of the log lines is checked at the end.
    enable_log();
    RecordedSound sound("command-line");
    make_ramp_wav(L"\\My Documents\\Music\\a.wav", 4096);
    // Its ramp begins at 20000, so the first sample heard tells this file from a.wav, which comes
    // first in the folder and begins at 0.
    const std::wstring path = make_ramp_wav(L"\\My Documents\\Music\\b.wav", 8192, 8192, 1, 20000);
    bool playing = false;
    int entries = 0;
    std::wstring title;
    const int result = run_player(path, {
        [&] {
            // Waits for sound that has really come out, since the player's state alone would not
            // show that anything was heard.
            ASSERT_TRUE(sound.wait_for_samples(2048));
            Document& document = *Document::instance;
            playing = document.is_playing();
            entries = document.playlist.count();
            title = document.current_track() ? document.current_track()->title() : L"";
            exit_player();
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(playing);
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(title, L"b.wav");
    const auto samples = sound.samples();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(ramp_frame(samples.front()), 20000);
    // The start, the play and the teardown in the order they happen.
    const std::string log = read_log();
    size_t at = 0;
    // Each search begins behind the line found before it, so the lines must come in this order,
    // with others allowed between them. "Document::stop" is listed twice: the second one must
    // follow "~Document" and cannot be met by the first.
    for (const char* line : { "Cmd={\\My Documents\\Music\\b.wav}\n", "play \\My Documents\\Music\\b.wav\n",
             "Document::play stop1\n", "Document::stop\n", "~Document\n", "Document::stop\n" }) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in order in:\n" << log;
        at += std::strlen(line);
    }
}

TEST(Startup, ASecondStartHandsItsFileToTheRunningPlayer)
{
    install_program_folder();
    enable_log();
    RecordedSound sound("second-start");
    make_ramp_wav(L"\\My Documents\\c.wav", 8192, 8192, 1, 3000);
    // A value that no successful child returns, so a child that was never run fails the check for
    // 0.
    int second_start = -2;
    bool playing = false;
    std::thread second;
    const int result = run_player(L"", {
        [&] {
            // Runs on a thread of its own because the call lasts until the child has ended, while
            // this step has to go on taking messages for the hand-over to arrive.
            second = std::thread([&] { second_start = driver::run_test_in_new_process("StartupChild.HandsOverAFile"); });
            // The hand-over arrives as a sent message, then plays when the form takes it.
            EXPECT_TRUE(run_until([&] { return sound.samples().size() >= 1024; }));
            playing = Document::instance->is_playing();
            // second_start is written by that thread, so it may be read only after the join.
            second.join();
            exit_player();
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(second_start, 0);
    EXPECT_TRUE(playing);
    EXPECT_EQ(ramp_frame(sound.samples().front()), 3000);
    EXPECT_NE(read_log().find("on_other_instance_started \\My Documents\\c.wav "), std::string::npos);
}

TEST(Startup, ASecondStartWithoutAFileOpensNothing)
{
    install_program_folder();
    enable_log();
    int second_start = -2;
    // Starts as true, so the check for false fails if the step did not get this far.
    bool playing = true;
    const int result = run_player(L"", {
        [&] {
            std::thread second([&] { second_start = driver::run_test_in_new_process("StartupChild.HandsOverNothing"); });
            std::atomic<bool> ended { false };
            // Joining the child's thread here would stop the messages. A second thread does the
            // waiting and raises a flag that the step can poll.
            std::thread watch([&] {
                second.join();
                ended = true;
            });
            // Both are needed: the child's end alone does not show that this player has handled
            // the message, and the log line alone does not show that the child has ended.
            EXPECT_TRUE(run_until(
                [&] { return ended.load() && read_log().find("on_other_instance_started") != std::string::npos; }));
            watch.join();
            playing = Document::instance->is_playing();
            exit_player();
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(second_start, 0);
    EXPECT_FALSE(playing);
    EXPECT_NE(read_log().find("on_other_instance_started %CommandLineEmpty% "), std::string::npos);
}

// The other half of a second start. It does its work only in the process started for it and is
// skipped in a normal run of the tests.
TEST(StartupChild, HandsOverNothing)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    std::wstring line;
    // Calls WinMain without steps, since this start is expected to end at the hand-over without
    // running a form.
    EXPECT_EQ(WinMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOW), 0);
    EXPECT_EQ(Document::instance, nullptr);
}

TEST(StartupChild, HandsOverAFile)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    std::wstring line = L"\\My Documents\\c.wav";
    EXPECT_EQ(WinMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOW), 0);
    // It ended at the hand-over: it made no Document and no window of its own.
    EXPECT_EQ(Document::instance, nullptr);
    EXPECT_TRUE(driver::message_boxes().empty());
}

// The first player has accepted its close when the second start looks for it: the second is
// refused and plays the file itself.
TEST(Startup, ASecondStartWhileTheFirstShutsDownPlaysItsFileItself)
{
    install_program_folder();
    make_ramp_wav(L"\\My Documents\\d.wav", 8192);
    int second_start = -2;
    bool first_playing = true;
    const int result = run_player(L"", {
        [&] {
            // The close has to come before the child is started. The step is still running, so
            // WinMain has not returned and the Document still exists while the child looks for
            // this player.
            main_form().close();
            std::thread second([&] { second_start = driver::run_test_in_new_process("StartupChild.IsRefusedAndPlays"); });
            std::atomic<bool> ended { false };
            std::thread watch([&] {
                second.join();
                ended = true;
            });
            // Goes on taking messages while the child plays, so that the child is not held up by a
            // first player that does not answer.
            EXPECT_TRUE(run_until([&] { return ended.load(); }));
            watch.join();
            first_playing = Document::instance->is_playing();
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(second_start, 0);
    EXPECT_FALSE(first_playing);
}

// Unlike the other two children, this one becomes a player itself. It therefore needs steps to
// check the play and to choose "Exit", or it would not end.
TEST(StartupChild, IsRefusedAndPlays)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    RecordedSound sound("refused");
    bool playing = false;
    std::wstring path;
    const int result = run_player(L"\\My Documents\\d.wav", {
        [&] {
            // Only noted on failure, so that the child still exits and the waiting parent gets its
            // result.
            EXPECT_TRUE(sound.wait_for_samples(1024));
            playing = Document::instance->is_playing();
            path = Document::instance->playlist.current_path();
            exit_player();
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(playing);
    EXPECT_EQ(path, L"\\My Documents\\d.wav");
}

}
