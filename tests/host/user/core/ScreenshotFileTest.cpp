// CEHOST_SCREENSHOT: a program that waits for its messages on the headless screen leaves the screen
// it shows in the file, and a new picture after each change.
#include "../demo/Demo.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace driver = cehost::testing;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The PNG the test driver makes of the screen as it is now.
std::string screen_png(const std::string& scratch)
{
    EXPECT_TRUE(driver::save_screenshot_png(scratch));
    return read_file(scratch);
}

// Waits in GetMessageW, as the program's own loop does, until the file holds something other than
// `before`; a second thread watches the file and wakes the loop then (or after ten seconds).
std::string wait_in_message_loop_for_a_new_picture(const std::string& path, const std::string& before)
{
    const DWORD gui = GetCurrentThreadId();
    std::thread watcher([&] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (read_file(path) == before && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        PostThreadMessageW(gui, WM_NULL, 0, 0);
    });
    MSG msg {};
    GetMessageW(&msg, nullptr, 0, 0);
    watcher.join();
    return read_file(path);
}

TEST(ScreenshotFile, AWaitingLoopWritesTheScreenAndAgainAfterEachChange)
{
    const auto folder = std::filesystem::temp_directory_path();
    const std::string stem = "screenshot-" + std::to_string(getpid());
    const std::string path = (folder / (stem + ".png")).string();
    const std::string scratch = (folder / (stem + "-driver.png")).string();
    setenv("CEHOST_SCREENSHOT", path.c_str(), 1);
    setenv("CEHOST_DISPLAY", "headless", 1);
    setenv("CEHOST_FONTS", "test", 1);
    ASSERT_NE(demo::open(), nullptr);
    ASSERT_TRUE(driver::run_until_idle());

    const std::string first = wait_in_message_loop_for_a_new_picture(path, "");
    EXPECT_EQ(first, screen_png(scratch)) << "the file shows the screen";

    driver::tap(160, 110);
    ASSERT_TRUE(driver::run_until_idle());
    const std::string tapped = wait_in_message_loop_for_a_new_picture(path, first);
    EXPECT_NE(tapped, first);
    EXPECT_EQ(tapped, screen_png(scratch)) << "the file follows the change";
    EXPECT_FALSE(std::filesystem::exists(path + ".partial")) << "each picture replaces the last whole";

    std::filesystem::remove(path);
    std::filesystem::remove(scratch);
}

}
