/*
 * Checks the host's display power escapes, system cursors and resource table through the Windows
 * calls a program would use. Each test acts through ExtEscape, LoadCursorW, LoadBitmapW and the
 * like, then compares the result with what the cehost functions report. The display state, current
 * cursor and resource table belong to the process rather than to a DC, so a test sees what earlier
 * ones left behind. The starting values expected here count on no earlier test having changed
 * them.
 */
#include "host/gdi/DisplayPower.h"
#include "host/gdi/Resources.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Plain bytes fix the layout at three 32-bit fields, low byte first, whatever the integer sizes of
// the host.
struct PowerRecord {
    uint8_t bytes[12];
};

PowerRecord record(uint32_t state)
{
    PowerRecord r {};
    const uint32_t fields[3] = { 12, 1, state };
    // Byte i comes from field i / 4, shifted by 8 * (i % 4): byte 9 is the second byte of the
    // state. The first field holds the record's own length, 12.
    for (int i = 0; i < 12; ++i)
        r.bytes[i] = uint8_t(fields[i / 4] >> (8 * (i % 4)));
    return r;
}

uint32_t state_of(const PowerRecord& r)
{
    return uint32_t(r.bytes[8]) | (uint32_t(r.bytes[9]) << 8) | (uint32_t(r.bytes[10]) << 16) | (uint32_t(r.bytes[11]) << 24);
}

TEST(DisplayPower, EscapesSwitchTheDisplayOffAndOn)
{
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t code = SETPOWERMANAGEMENT;
    // The escape being asked about travels in the input buffer as a 4-byte code.
    EXPECT_GT(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&code), 0, nullptr), 0);
    EXPECT_TRUE(cehost::display_is_on());

    PowerRecord off = record(VideoPowerOff);
    EXPECT_GT(ExtEscape(dc, SETPOWERMANAGEMENT, 12, reinterpret_cast<LPCSTR>(off.bytes), 0, nullptr), 0);
    EXPECT_FALSE(cehost::display_is_on());
    EXPECT_EQ(cehost::display_power_state(), ULONG(VideoPowerOff));
    PowerRecord read {};
    EXPECT_GT(ExtEscape(dc, GETPOWERMANAGEMENT, 0, nullptr, 12, reinterpret_cast<LPSTR>(read.bytes)), 0);
    EXPECT_EQ(state_of(read), uint32_t(VideoPowerOff));
    EXPECT_EQ(read.bytes[0], 12);

    // A state the driver does not know is an error, reported as a negative number; 0 is kept for
    // an escape that is not supported.
    PowerRecord bad = record(9);
    EXPECT_LT(ExtEscape(dc, SETPOWERMANAGEMENT, 12, reinterpret_cast<LPCSTR>(bad.bytes), 0, nullptr), 0);
    // Eight bytes end just before the state field, so there is nothing to switch to.
    EXPECT_LT(ExtEscape(dc, SETPOWERMANAGEMENT, 8, reinterpret_cast<LPCSTR>(off.bytes), 0, nullptr), 0) << "short record";
    PowerRecord on = record(VideoPowerOn);
    ExtEscape(dc, SETPOWERMANAGEMENT, 12, reinterpret_cast<LPCSTR>(on.bytes), 0, nullptr);
    EXPECT_TRUE(cehost::display_is_on());
    // Counts only the off and on requests; the two refused ones leave the counter alone.
    EXPECT_EQ(cehost::display_power_requests(), 2);
    DeleteDC(dc);
}

TEST(DisplayPower, UnsupportedDriverAnswersZero)
{
    cehost::set_display_power_supported(false);
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t code = SETPOWERMANAGEMENT;
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&code), 0, nullptr), 0);
    PowerRecord off = record(VideoPowerOff);
    // Unsupported is answered with 0, not a negative error, and the request must not touch the
    // display.
    EXPECT_EQ(ExtEscape(dc, SETPOWERMANAGEMENT, 12, reinterpret_cast<LPCSTR>(off.bytes), 0, nullptr), 0);
    EXPECT_TRUE(cehost::display_is_on());
    DeleteDC(dc);
}

TEST(Cursors, SystemCursorsAreSharedAndTheCurrentOneIsKept)
{
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), wait);
    EXPECT_NE(wait, arrow);
    for (LPCWSTR id : { IDC_IBEAM, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND,
                        IDC_APPSTARTING, IDC_HELP })
        EXPECT_NE(LoadCursorW(nullptr, id), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(12345)), nullptr);

    // 32512 is IDC_ARROW, the cursor before a program sets one, and 32514 is IDC_WAIT.
    EXPECT_EQ(cehost::current_cursor_id(), 32512u);
    HCURSOR kept = SetCursor(wait);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(cehost::current_cursor_id(), 32514u);
    SetCursor(kept);
    EXPECT_EQ(cehost::current_cursor_id(), 32512u);
    // A value that is not a cursor handle returns null and leaves the current cursor in place.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x5678)), nullptr) << "not a cursor";
    EXPECT_EQ(GetCursor(), kept);
}

TEST(Resources, BitmapsAndIconsComeFromTheTable)
{
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1000);
    // Has to come before the resources are added, to show that an unknown id gives null.
    EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(115)), nullptr);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(116)), nullptr);
    // Pixels are given as 0x00RRGGBB, so 0x445566 reads back as RGB(0x44, 0x55, 0x66).
    cehost::add_bitmap_resource(115, 2, 1, { 0x112233, 0x445566 });
    cehost::add_icon_resource(116);
    HBITMAP strip = LoadBitmapW(module, MAKEINTRESOURCEW(115));
    ASSERT_NE(strip, nullptr);
    BITMAP bm {};
    GetObjectW(strip, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, strip);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x44, 0x55, 0x66));
    // Deleting the DC releases the strip, without which the DeleteObject below would be refused.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(strip));
    EXPECT_NE(LoadIconW(module, MAKEINTRESOURCEW(116)), nullptr);
    EXPECT_EQ(LoadBitmapW(module, L"named"), nullptr);
}

}
