// Two second starts at once, each with its own file, while the player runs: each hands its file
// over and ends, none is lost to the other or plays on its own, and the player plays one of them.
#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "host/testing/ChildProcess.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace driver = cehost::testing;

const std::wstring first_file = L"\\My Documents\\Handed\\First.wav";
const std::wstring second_file = L"\\Storage Card\\Second.wav";

TEST(HandOver, TwoQuickSecondStartsBothHandOverAndOneOfTheirFilesPlays)
{
    install_program_folder();
    RecordedSound sound("hand-over");
    // Ramps that do not meet: a sample tells its file. Each alone in its folder, played again.
    make_ramp_wav(first_file, 12288, 8192, 1, 0);
    make_ramp_wav(second_file, 12288, 8192, 1, 16384);
    int first_start = -2, second_start = -2;
    std::wstring playing;
    run_player(L"", {
        [&] {
            std::atomic<int> ended { 0 };
            std::thread first([&] {
                first_start = driver::run_test_in_new_process("HandOverChild.HandsOverTheFirst");
                ++ended;
            });
            std::thread second([&] {
                second_start = driver::run_test_in_new_process("HandOverChild.HandsOverTheSecond");
                ++ended;
            });
            EXPECT_TRUE(run_until([&] { return ended == 2; }));
            first.join();
            second.join();
            EXPECT_TRUE(run_until([&] { return Document::instance->is_playing() && sound.samples().size() >= 1024; }));
            playing = Document::instance->playlist.current_path();
            exit_player();
        },
    });
    EXPECT_EQ(first_start, 0);
    EXPECT_EQ(second_start, 0);
    EXPECT_TRUE(playing == first_file || playing == second_file) << std::string(playing.begin(), playing.end());
    // What was heard last is of that file.
    const auto samples = sound.samples();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(ramp_frame(samples.back()) >= 16384, playing == second_file);
}

void hand_over(std::wstring line)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    EXPECT_EQ(WinMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOW), 0);
    // It ended at the hand-over: no Document and no box of its own.
    EXPECT_EQ(Document::instance, nullptr);
    EXPECT_TRUE(driver::message_boxes().empty());
}

TEST(HandOverChild, HandsOverTheFirst) { hand_over(first_file); }
TEST(HandOverChild, HandsOverTheSecond) { hand_over(second_file); }

}
