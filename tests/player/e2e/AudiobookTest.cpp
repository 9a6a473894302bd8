// An audiobook across a restart of the program: played from the file's popup, stopped in the
// middle, and resumed after the next start where the listener stopped hearing it.
#include "E2eSupport.h"

#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "host/testing/Clock.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace driver = cehost::testing;

const std::wstring book_folder = L"\\My Documents\\Books";
// Three seconds at 8192 frames a second: every frame's ramp value is its own.
constexpr int book_frames = 8192 * 3;

// Plays 1024 frames on the manual clock and waits until the sink has written them, so that what
// it wrote is what the output's position says was played. Less than the output keeps queued, so
// no refill has to come in between; the clock moves once the output has queued its first sound.
void play_a_little(const RecordedSound& sound)
{
    const size_t start = sound.samples().size();
    ASSERT_TRUE(sound.wait_for_open());
    ASSERT_TRUE(driver::wait_for_other_threads());
    driver::advance(125);
    ASSERT_TRUE(sound.wait_for_samples(start + 1024));
}

Document& document() { return *Document::instance; }

bool popup_offers(const std::wstring& text)
{
    const auto shown = driver::popups();
    if (shown.empty())
        return false;
    const auto& items = shown.back().items;
    return std::find(items.begin(), items.end(), text) != items.end();
}

// How each way of stopping ends the first run.
enum class StopBy { stop_then_exit, exit };

class AudiobookAcrossARestart : public testing::TestWithParam<StopBy> {};

TEST_P(AudiobookAcrossARestart, ResumesWhereTheListenerStopped)
{
    install_program_folder();
    driver::use_manual_clock(1000);
    make_ramp_wav(book_folder + L"\\Chapter 1.wav", book_frames);
    std::vector<int16_t> first_heard;
    {
        RecordedSound sound("book-first");
        bool offered_play = false;
        run_player(L"", {
            [&] {
                browse_to(book_folder);
                driver::choose_popup_item(L"Play as audiobook");
                open_row(L"Chapter 1.wav");
                offered_play = popup_offers(L"Play as audiobook");
                EXPECT_TRUE(document().audiobook);
                play_a_little(sound);
                if (GetParam() == StopBy::stop_then_exit)
                    choose_from_menu(L"Stop");
                exit_player();
            },
        });
        EXPECT_TRUE(offered_play);
        first_heard = sound.samples();
    }
    ASSERT_FALSE(first_heard.empty());
    const auto first = segments(first_heard);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].first, 0);
    const int stopped_at = first[0].length;
    ASSERT_LT(stopped_at, book_frames) << "the chapter ended before it was stopped";

    RecordedSound sound("book-second");
    bool offered_resume = false;
    run_player(L"", {
        [&] {
            browse_to(book_folder);
            driver::choose_popup_item(L"Resume audiobook");
            open_row(L"Chapter 1.wav");
            offered_resume = popup_offers(L"Resume audiobook");
            play_a_little(sound);
            exit_player();
        },
    });
    EXPECT_TRUE(offered_resume);
    const auto second = segments(sound.samples());
    ASSERT_FALSE(second.empty());
    // The first frame not heard before the stop is the first heard after the start.
    EXPECT_EQ(second[0].first, stopped_at);
}

INSTANTIATE_TEST_SUITE_P(By, AudiobookAcrossARestart, testing::Values(StopBy::stop_then_exit, StopBy::exit),
    [](const testing::TestParamInfo<StopBy>& info) { return info.param == StopBy::exit ? "Exit" : "StopThenExit"; });

// Playing the folder from the same file is not the audiobook: it starts at the beginning, and the
// bookmark stays for the next time.
TEST(Audiobook, ThePlainFolderPlayStartsTheBookmarkedFileAtItsBeginning)
{
    install_program_folder();
    make_ramp_wav(book_folder + L"\\Chapter 1.wav", book_frames);
    {
        RecordedSound sound("bookmark");
        run_player(L"", {
            [&] {
                browse_to(book_folder);
                driver::choose_popup_item(L"Play as audiobook");
                open_row(L"Chapter 1.wav");
                ASSERT_TRUE(sound.wait_for_samples(4096));
                exit_player();
            },
        });
    }
    RecordedSound sound("folder");
    bool still_offered = false;
    run_player(L"", {
        [&] {
            browse_to(book_folder);
            driver::choose_popup_item(L"Play folder");
            open_row(L"Chapter 1.wav");
            ASSERT_TRUE(sound.wait_for_samples(1024));
            choose_from_menu(L"Stop");
            driver::dismiss_popup();
            open_row(L"Chapter 1.wav");
            still_offered = popup_offers(L"Resume audiobook");
            exit_player();
        },
    });
    const auto heard = segments(sound.samples());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].first, 0);
    EXPECT_TRUE(still_offered);
}

}
