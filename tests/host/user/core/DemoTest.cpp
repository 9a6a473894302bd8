// The demo program on the headless screen: what it paints, a tap and a key, checked in the
// screenshot.
#include "../demo/Demo.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace driver = cehost::testing;

// Reorders a COLORREF, which keeps red in its lowest byte, into the screenshot's layout with red
// on top: 0x6A2A10 becomes 0x102A6A.
uint32_t rgb(COLORREF c)
{
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Returns one rectangle of 1 by 1 for each pixel that differs. Both pictures must have the same
// size, as the index runs over the first. With a width of 240, index 485 is x 5, y 2.
std::vector<RECT> changed_rows(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
    std::vector<RECT> rows;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            int x = int(i % size_t(width)), y = int(i / size_t(width));
            rows.push_back(RECT { x, y, x + 1, y + 1 });
        }
    return rows;
}

bool inside(const RECT& r, const RECT& area)
{
    // Right and bottom edges are exclusive in both rectangles, so equal edges still count as
    // inside.
    return r.left >= area.left && r.right <= area.right && r.top >= area.top && r.bottom <= area.bottom;
}

TEST(Demo, PaintsTextAndPictureAndAnswersATapAndAKey)
{
    // Set before the demo opens, so that it is in place when text is first drawn.
    setenv("CEHOST_FONTS", "test", 1);
    HWND hwnd = demo::open();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(driver::run_until_idle());
    int width = 0, height = 0;
    auto before = driver::screenshot(&width, &height);
    ASSERT_EQ(width, 240);
    ASSERT_EQ(height, 320);
    EXPECT_GT(demo::ink_in(before, width, demo::text_area), 30) << "the text is drawn";
    // The key area starts out empty, which makes the ink found there after the key press proof of
    // the key.
    EXPECT_EQ(demo::ink_in(before, width, demo::key_area), 0);
    for (int y = demo::picture_area.top; y < demo::picture_area.bottom; ++y)
        for (int x = demo::picture_area.left; x < demo::picture_area.right; ++x)
            ASSERT_EQ(before[size_t(y) * width + x], rgb(demo::picture_colour_at(x, y))) << x << "," << y;
    EXPECT_EQ(driver::screen_pixel(160, 110), rgb(demo::block_off));
    EXPECT_EQ(driver::screen_pixel(100, 2), 0x102A6Au) << "the taskbar is the shell's";

    driver::tap(160, 110);
    ASSERT_TRUE(driver::run_until_idle());
    auto tapped = driver::screenshot();
    for (const RECT& r : changed_rows(before, tapped, width))
        ASSERT_TRUE(inside(r, demo::block_area)) << "only the block changes: " << r.left << "," << r.top;
    EXPECT_EQ(driver::screen_pixel(160, 110), rgb(demo::block_on));

    driver::press_key('K');
    ASSERT_TRUE(driver::run_until_idle());
    auto typed = driver::screenshot();
    EXPECT_GT(demo::ink_in(typed, width, demo::key_area), 20);
    // The comparison is with the picture after the tap. Against the first picture, the block's
    // changed pixels would show up outside the key area.
    for (const RECT& r : changed_rows(tapped, typed, width))
        ASSERT_TRUE(inside(r, demo::key_area));

    // The process id in the name keeps test runs that overlap from using the same file.
    std::string path = (std::filesystem::temp_directory_path() / ("demo-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(driver::save_screenshot_png(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    std::filesystem::remove(path);
    // The buffer has no terminator, so the length of 8 is given for both strings.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(signature), 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}
