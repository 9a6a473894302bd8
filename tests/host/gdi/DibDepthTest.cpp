/*
 * Exercises CreateDIBSection and the reading and writing of its pixels at each colour depth in the
 * table. make_source turns a table entry into a header with its palette or masks, and the first
 * test fills the returned memory with raw bytes and compares what BitBlt and GetPixel make of
 * them. The 16-bit test uses the same helper for a bitmap that is drawn into. The last two tests
 * build their own headers, one with masks inside a longer header and a set that must be refused.
 */
#include "tests/host/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 4 x 2 source in each DIB layout, its pixel bytes written here in the layout itself, copied
// onto a 32-bit target: row order, bit and nibble order, palettes and masks all show.
struct DepthCase {
    const char* name;
    int bits;
    bool top_down;
    DWORD compression;
    std::vector<uint32_t> table; // palette entries 0x00RRGGBB, or the three masks
    std::vector<uint8_t> rows;   // in memory order, each padded to 4 bytes
    // Written as 0x00RRGGBB whatever the source layout, so bottom-up cases list their rows here in
    // the opposite order to the bytes.
    uint32_t expected[2][4];     // top row first
};

// In the 1-bit case 0xA0 is 1010 in its high bits, so the top row starts with palette entry 1. In
// the 555 case the bytes 0x10, 0x42 form 0x4210, which is 16 in each channel and widens to 16 * 8
// + 16 / 4 = 132, or 0x84. The 0xEE bytes of the 32-bit case must not reach the target.
const DepthCase depth_cases[] = {
    { "1-bit bottom-up", 1, false, BI_RGB, { 0x000000, 0xFF8000 },
      { 0x50, 0, 0, 0, /* top row */ 0xA0, 0, 0, 0 },
      { { 0xFF8000, 0x000000, 0xFF8000, 0x000000 }, { 0x000000, 0xFF8000, 0x000000, 0xFF8000 } } },
    { "4-bit top-down", 4, true, BI_RGB, { 0x000000, 0x110000, 0x002200, 0x000033 },
      { 0x01, 0x23, 0, 0, 0x32, 0x10, 0, 0 },
      { { 0x000000, 0x110000, 0x002200, 0x000033 }, { 0x000033, 0x002200, 0x110000, 0x000000 } } },
    { "8-bit bottom-up", 8, false, BI_RGB, { 0x000000, 0x123456, 0xFFFFFF },
      { 2, 2, 2, 2, /* top row */ 0, 1, 2, 1 },
      { { 0x000000, 0x123456, 0xFFFFFF, 0x123456 }, { 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF } } },
    { "16-bit 555 top-down", 16, true, BI_RGB, {},
      { 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x00, 0x10, 0x42, 0, 0, 0, 0 },
      { { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF }, { 0x000000, 0x848484, 0x000000, 0x000000 } } },
    { "16-bit 565 bitfields", 16, true, BI_BITFIELDS, { 0xF800, 0x07E0, 0x001F },
      { 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0 },
      { { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF }, { 0, 0, 0, 0 } } },
    { "24-bit bottom-up", 24, false, BI_RGB, {},
      { 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, /* top row */ 0x56, 0x34, 0x12, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0 },
      { { 0x123456, 0xFF0000, 0x00FF00, 0x0000FF }, { 0x090909, 0x090909, 0x090909, 0x090909 } } },
    { "32-bit bottom-up", 32, false, BI_RGB, {},
      { 1, 0, 0, 0xEE, 2, 0, 0, 0xEE, 3, 0, 0, 0xEE, 4, 0, 0, 0xEE, /* top row */ 5, 0, 0, 0xEE, 6, 0, 0, 0xEE, 7, 0, 0, 0xEE, 8, 0, 0, 0xEE },
      { { 5, 6, 7, 8 }, { 1, 2, 3, 4 } } },
};

// The caller owns the returned bitmap and fills the pixels through *bits, which stays valid until
// the bitmap is deleted.
HBITMAP make_source(const DepthCase& c, void** bits)
{
    // BITMAPINFO itself has room for one colour only, so the header and a full 256-entry table
    // share a zeroed byte buffer.
    std::vector<uint8_t> info_bytes(sizeof(BITMAPINFOHEADER) + 256 * 4);
    BITMAPINFOHEADER h {};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = 4;
    // A negative height makes the first row in memory the top one.
    h.biHeight = c.top_down ? -2 : 2;
    h.biPlanes = 1;
    h.biBitCount = WORD(c.bits);
    h.biCompression = c.compression;
    // Short palettes need their length stated: 0 would mean all 256 entries for the 8-bit case,
    // which has three. Masks are not counted as colours.
    h.biClrUsed = c.compression == BI_RGB ? DWORD(c.table.size()) : 0;
    std::memcpy(info_bytes.data(), &h, sizeof(h));
    for (size_t i = 0; i < c.table.size(); ++i) {
        uint32_t v = c.table[i];
        // A palette entry is stored as blue, green, red, reserved, so 0x123456 becomes 56 34 12
        // 00.
        uint8_t entry[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 0 };
        if (c.compression == BI_BITFIELDS)
            std::memcpy(entry, &v, 4);
        std::memcpy(info_bytes.data() + sizeof(h) + 4 * i, entry, 4);
    }
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info_bytes.data()), DIB_RGB_COLORS, bits, nullptr, 0);
}

TEST(DibDepths, EverySourceLayoutCopiesOntoA32BitTarget)
{
    for (const DepthCase& c : depth_cases) {
        void* bits = nullptr;
        HBITMAP source = make_source(c, &bits);
        ASSERT_NE(source, nullptr) << c.name;
        // The bytes go in as one block, which works because the table already holds the row
        // padding.
        std::memcpy(bits, c.rows.data(), c.rows.size());
        BITMAP bm {};
        ASSERT_EQ(GetObjectW(source, sizeof(bm), &bm), int(sizeof(bm)));
        EXPECT_EQ(bm.bmWidth, 4);
        EXPECT_EQ(bm.bmHeight, 2) << "positive also for top-down";
        EXPECT_EQ(bm.bmBitsPixel, c.bits);
        // The stride includes padding: four 24-bit pixels take 12 bytes, so two rows make the 24
        // bytes of the table.
        EXPECT_EQ(bm.bmWidthBytes * 2, int(c.rows.size())) << c.name;

        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, source);
        // The 0xCC in the fourth byte shows whether the copy disturbs bits outside the colour.
        DibCanvas target(4, 2, 0xCC000000);
        ASSERT_TRUE(BitBlt(target.dc, 0, 0, 4, 2, dc, 0, 0, SRCCOPY));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(target.at(x, y), 0xCC000000u | c.expected[y][x]) << c.name << " at " << x << "," << y;
                // COLORREF keeps red in its low byte, so the channels are taken apart and put back
                // through RGB.
                EXPECT_EQ(GetPixel(dc, x, y), RGB(c.expected[y][x] >> 16, (c.expected[y][x] >> 8) & 0xFF, c.expected[y][x] & 0xFF));
            }
        // The bitmap must leave the DC before DeleteObject, which fails on a bitmap that is still
        // selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(source);
    }
}

TEST(DibDepths, SixteenBitTargetsQuantiseAndWhiteStaysWhite)
{
    // Index 4 is the 565 entry, so inserting a case before it changes what this test draws on.
    // Only the header and masks are used, not its pixel bytes.
    const DepthCase& c = depth_cases[4];
    void* bits = nullptr;
    HBITMAP target = make_source(c, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, target);
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(255, 255, 255)), RGB(255, 255, 255));
    // SetPixel returns the colour as stored: 0x12 keeps 5 bits, 2, and widens to 0x10; 0x34 keeps
    // 6 bits, 13, and comes back as 0x34; 0x56 keeps 5 bits, 10, and widens to 0x52.
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(0x12, 0x34, 0x56)), RGB(0x10, 0x34, 0x52));
    uint16_t first;
    std::memcpy(&first, bits, 2);
    EXPECT_EQ(first, 0xFFFF);
    DeleteDC(dc);
    DeleteObject(target);
}

TEST(DibDepths, LongHeadersCarryTheirOwnMasks)
{
    // A 108-byte header with 565 masks at byte 40; what follows the header is no mask table.
    std::vector<uint8_t> info_bytes(108 + 12, 0);
    // The longer header begins with the same 40 bytes as BITMAPINFOHEADER, so only its size field
    // tells them apart.
    BITMAPINFOHEADER h { 108, 2, -1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0 };
    std::memcpy(info_bytes.data(), &h, sizeof(h));
    const uint32_t masks[3] = { 0xF800, 0x07E0, 0x001F };
    std::memcpy(info_bytes.data() + 40, masks, sizeof(masks));
    // These 555 masks are a decoy. Read through them, 0xF800 would give red 30 of 31 and 0x07E0
    // would gain some red, so both pixel checks would fail.
    const uint32_t after[3] = { 0x7C00, 0x03E0, 0x001F };
    std::memcpy(info_bytes.data() + 108, after, sizeof(after));
    void* bits = nullptr;
    HBITMAP source = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info_bytes.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(source, nullptr);
    const uint8_t pixels[4] = { 0x00, 0xF8, 0xE0, 0x07 }; // red, green in 565
    std::memcpy(bits, pixels, 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, source);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(source);
}

TEST(DibDepths, UnusableHeadersAreRefused)
{
    struct Bad {
        LONG width, height;
        WORD bits;
        DWORD compression;
    };
    // The cases cover zero and negative sizes, a depth that does not exist, compressions that do
    // not suit the depth, and a size of 40,000,000,000 bytes that overflows 32-bit arithmetic.
    const Bad cases[] = { { 0, 4, 32, BI_RGB }, { 4, 0, 32, BI_RGB }, { -4, 4, 32, BI_RGB }, { 4, 4, 7, BI_RGB },
                          { 4, 4, 8, BI_BITFIELDS }, { 4, 4, 32, 1 /* RLE8 */ }, { 100000, 100000, 32, BI_RGB } };
    for (const Bad& b : cases) {
        BITMAPINFO info {};
        info.bmiHeader = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), b.width, b.height, 1, b.bits, b.compression, 0, 0, 0, 0, 0 };
        // Starting from a non-null value proves that the failing call itself clears the pointer.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << b.width << "x" << b.height;
        EXPECT_EQ(bits, nullptr);
    }
}

}
