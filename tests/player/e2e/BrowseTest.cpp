// Browsing the device as its user does, through the file list: folders and a storage card opened
// and left again, a file played from its popup, and a file deleted behind the list's back.
#include "E2eSupport.h"

#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "host/testing/DeviceFolders.h"
#include "host/testing/ScreenDriver.h"
#include "player/ControlFileList.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace driver = cehost::testing;

using Names = std::vector<std::wstring>;

Document& document() { return *Document::instance; }

void make_device()
{
    make_ramp_wav(L"\\My Documents\\Music\\b.wav", 8192);
    make_ramp_wav(L"\\My Documents\\Music\\A.wav", 8192);
    make_device_file(L"\\My Documents\\Music\\notes.txt", "not sound");
    make_device_folder(L"\\My Documents\\Music\\Live");
    make_ramp_wav(L"\\Storage Card\\Tracks\\card.wav", 8192 * 4, 8192, 1, 5000);
}

TEST(Browse, FoldersAndACardOpenAndCloseAndAFilePlaysFromItsPopup)
{
    install_program_folder();
    make_device();
    RecordedSound sound("browse");
    Names top, music, after_up, card;
    bool up_first = false;
    std::wstring caption, played;
    run_player(L"", {
        [&] {
            top = rows_shown();
            open_row(L"My Documents");
            open_row(L"Music");
            music = rows_shown();
            up_first = file_list().entry(0).kind == FileEntry::UP;
            open_row(music.at(0));
            after_up = rows_shown();
            browse_to(L"\\Storage Card\\Tracks");
            card = rows_shown();
            caption = main_frame(L"frmFolder").get_text();
            driver::choose_popup_item(L"Play this file only");
            open_row(L"card.wav");
            EXPECT_TRUE(sound.wait_for_samples(1024));
            played = document().playlist.current_path();
            exit_player();
        },
    });
    // The top level has no up entry; the card is listed with the folders.
    EXPECT_NE(std::find(top.begin(), top.end(), L"My Documents"), top.end());
    EXPECT_NE(std::find(top.begin(), top.end(), L"Storage Card"), top.end());
    EXPECT_TRUE(up_first);
    // The up entry, the folders, then the audio files in name order; other files are not listed.
    ASSERT_EQ(music.size(), 4u);
    EXPECT_EQ(Names(music.begin() + 1, music.end()), (Names { L"Live", L"A.wav", L"b.wav" }));
    EXPECT_NE(std::find(after_up.begin(), after_up.end(), L"Music"), after_up.end());
    EXPECT_EQ(Names(card.begin() + 1, card.end()), Names { L"card.wav" });
    EXPECT_NE(caption.find(L"Tracks"), std::wstring::npos);
    EXPECT_EQ(played, L"\\Storage Card\\Tracks\\card.wav");
    const auto samples = sound.samples();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(ramp_frame(samples.front()), 5000);
}

TEST(Browse, AFileDeletedBehindTheListIsDroppedAtItsTap)
{
    install_program_folder();
    make_device();
    Names before, after;
    bool playing = true;
    size_t popups_before = 0, popups_after = 0;
    run_player(L"", {
        [&] {
            browse_to(L"\\My Documents\\Music");
            before = rows_shown();
            std::filesystem::remove(driver::host_path(L"\\My Documents\\Music\\b.wav"));
            popups_before = driver::popups().size();
            open_row(L"b.wav");
            popups_after = driver::popups().size();
            after = rows_shown();
            playing = document().is_playing();
            exit_player();
        },
    });
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(Names(after.begin() + 1, after.end()), (Names { L"Live", L"A.wav" }));
    EXPECT_FALSE(playing);
    // The tap read the folder again instead of offering to play what is gone.
    EXPECT_EQ(popups_after, popups_before);
}

}
