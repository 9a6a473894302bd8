// What a form window shows: the back buffer (cyan where nothing is drawn, copied whole at every
// paint), the dirty rectangle, and the direct mode that "Flicker" selects (magenta where nothing is
// drawn). The forms sit at (20, 40).
#include "FormTestSupport.h"

#include "host/testing/ScreenDriver.h"

#include <windows.h>

namespace {

namespace driver = cehost::testing;

constexpr uint32_t green = 0x00FF00;
constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t cyan = 0x00FFFF;
constexpr uint32_t magenta = 0xFF00FF;

void set_flicker(DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zarn", 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, L"Flicker", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

// Form point to screen pixel.
uint32_t pixel(int x, int y)
{
    return driver::screen_pixel(20 + x, 40 + y);
}

class Painting : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            set_flicker(1);
    }

    Application application { GetModuleHandleW(nullptr) };
    std::unique_ptr<Properties> properties = load_form_skin();
};

TEST_P(Painting, BackgroundAndControlsShowOverTheEmptyColour)
{
    ProbeForm painted(nullptr, *properties, L"Painted");
    ProbeControl probe(&painted, L"probe", { 10, 10 }, { 20, 20 });
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(pixel(5, 5), green);
    EXPECT_EQ(pixel(99, 59), green);
    EXPECT_EQ(pixel(15, 15), blue);

    ProbeForm bare(nullptr, *properties, L"Bare");
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(pixel(50, 30), GetParam() ? magenta : cyan);
}

TEST_P(Painting, OnlyTheDirtyRectangleIsPaintedAgain)
{
    ProbeForm form(nullptr, *properties, L"Painted");
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 20, 20 });
    ProbeControl other(&form, L"other", { 60, 10 }, { 20, 20 });
    ASSERT_TRUE(driver::run_until_idle());
    const int other_paints = other.paints;
    probe.colour = { 255, 0, 0, 255 };
    probe.invalidate();
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(pixel(15, 15), red);
    EXPECT_EQ(pixel(65, 15), blue);
    // The direct mode paints the whole client area every time.
    EXPECT_EQ(other.paints, GetParam() ? other_paints + 1 : other_paints);
}

INSTANTIATE_TEST_SUITE_P(BufferedAndDirect, Painting, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Direct" : "Buffered"; });

// A form of the "Painted" skin section, for the back buffer's own cases.
class BackBuffer : public testing::Test {
protected:
    Application application { GetModuleHandleW(nullptr) };
    std::unique_ptr<Properties> properties = load_form_skin();
    ProbeForm form { nullptr, *properties, L"Painted" };
};

TEST_F(BackBuffer, APaintWithNothingDirtyCopiesTheBufferOverTheScreen)
{
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 20, 20 });
    ASSERT_TRUE(driver::run_until_idle());
    const int paints = probe.paints;

    // A mark drawn on the window behind the form's back.
    HDC dc = GetDC(form.get_window());
    const RECT mark { 0, 0, 40, 40 };
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &mark, brush);
    DeleteObject(brush);
    ReleaseDC(form.get_window(), dc);
    ASSERT_EQ(pixel(5, 5), red);

    InvalidateRect(form.get_window(), nullptr, FALSE);
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(pixel(5, 5), green);
    EXPECT_EQ(pixel(15, 15), blue);
    EXPECT_EQ(probe.paints, paints);
}

TEST_F(BackBuffer, ADirtyRectangleGrowsToTheBoundingBox)
{
    ASSERT_TRUE(driver::run_until_idle());
    ASSERT_EQ(form.get_impl().dirty_size(), Point {});
    form.invalidate_rect({ 10, 10 }, { 5, 5 });
    form.invalidate_rect({ 30, 5 }, { 10, 10 });
    EXPECT_EQ(form.get_impl().dirty_origin(), (Point { 10, 5 }));
    EXPECT_EQ(form.get_impl().dirty_size(), (Point { 30, 10 }));
}

// Parts made dirty far apart are painted apart: what lies between them is left as it was, unless
// there are so many parts that their bounding box is painted instead.
TEST_F(BackBuffer, DirtyPartsFarApartArePaintedApart)
{
    ProbeControl left(&form, L"left", { 0, 10 }, { 10, 10 });
    ProbeControl middle(&form, L"middle", { 40, 10 }, { 10, 30 });
    ProbeControl right(&form, L"right", { 80, 10 }, { 10, 10 });
    ASSERT_TRUE(driver::run_until_idle());
    const int middle_paints = middle.paints;
    left.colour = right.colour = { 255, 0, 0, 255 };
    left.invalidate();
    right.invalidate();
    form.invalidate_rect({ 40, 0 }, { 2, 2 });
    form.invalidate_rect({ 40, 45 }, { 2, 2 });
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(pixel(5, 15), red);
    EXPECT_EQ(pixel(85, 15), red);
    EXPECT_EQ(pixel(45, 15), blue);
    EXPECT_EQ(middle.paints, middle_paints);

    // Ten parts above and below the middle, none over it.
    for (int x = 0; x < 100; x += 20) {
        form.invalidate_rect({ x, 0 }, { 2, 2 });
        form.invalidate_rect({ x, 45 }, { 2, 2 });
    }
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(middle.paints, middle_paints + 1);
}

// Parts that overlap are painted as one, so no pixel is painted twice in one paint; a part that
// joins two others takes both in; parts nearly touching are painted as one too.
TEST_F(BackBuffer, OverlappingDirtyPartsArePaintedAsOne)
{
    ProbeControl probe(&form, L"probe", { 10, 10 }, { 20, 20 });
    ASSERT_TRUE(driver::run_until_idle());
    const int paints = probe.paints;
    form.invalidate_rect({ 0, 0 }, { 15, 15 });
    form.invalidate_rect({ 12, 12 }, { 5, 5 });
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(probe.paints, paints + 1);

    form.invalidate_rect({ 0, 0 }, { 12, 12 });
    form.invalidate_rect({ 20, 20 }, { 30, 30 });
    form.invalidate_rect({ 11, 11 }, { 10, 10 });
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(probe.paints, paints + 2);

    // Two strips a pixel apart, as two level meters are: their box is hardly bigger than both.
    form.invalidate_rect({ 10, 10 }, { 20, 5 });
    form.invalidate_rect({ 10, 16 }, { 20, 5 });
    ASSERT_TRUE(driver::run_until_idle());
    EXPECT_EQ(probe.paints, paints + 3);
}

}
