/*
 * Builds BMP files in memory and checks what the BMP reading functions make of them. A BmpLayout
 * describes one file, build_bmp turns it into bytes, and a MemoryReader feeds these to read_bmp or
 * read_bmp_info. Bitmaps are checked by selecting them into a device context and comparing
 * GetPixel with colours converted by ref. Unusable headers must give no bitmap, while missing
 * pixel data still gives one. The last test reaches a BMP through a zip archive.
 */
#include "GraphicsFixtures.h"

#include "base/ZipArchive.h"
#include "gui/graphics/BmpReader.h"
#include "gui/graphics/HDCSelector.h"
#include "gui/graphics/ImageLoading.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The defaults describe a 2 x 2 image of 24 bits, so a case sets just the fields it is about.
// build_bmp writes contradictory values as they are, which is how the refused files are made.
struct BmpLayout {
    int bits { 24 };
    uint32_t compression { BI_RGB };
    int32_t width { 2 };
    int32_t height { 2 };
    uint32_t header_size { 40 };
    // Written to the header whatever the palette's size; in the format 0 means all 2^bits entries,
    // 256 at 8 bits.
    uint32_t colours_used { 0 };
    std::vector<uint32_t> palette; // 0x00RRGGBB, written blue first
    std::vector<uint32_t> masks;
    Bytes pixels;
    int64_t pixel_offset { -1 }; // -1: right after the palette
};

void put32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void put16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Completes the info part first, because the pixel offset and file size depend on its length. With
// a 40-byte header and 16 pixel bytes the offset is 54 and the size 70.
Bytes build_bmp(const BmpLayout& s)
{
    Bytes info;
    put32(info, s.header_size);
    put32(info, uint32_t(s.width));
    put32(info, uint32_t(s.height));
    put16(info, 1);
    put16(info, uint16_t(s.bits));
    put32(info, s.compression);
    put32(info, 0);
    put32(info, 2835);
    put32(info, 2835);
    put32(info, s.colours_used);
    put32(info, 0);
    Bytes masks;
    for (uint32_t m : s.masks)
        put32(masks, m);
    // Headers of 52 bytes or more hold the masks at byte 40, right behind the fields written so
    // far. Clearing masks keeps them from being written again behind the header.
    if (s.header_size >= 52 && !masks.empty()) {
        info.insert(info.end(), masks.begin(), masks.end());
        masks.clear();
    }
    // Pads a longer header with zeros and cuts a shorter one, so a size of 12 keeps 12 of the 40
    // bytes.
    info.resize(s.header_size, 0);
    info.insert(info.end(), masks.begin(), masks.end());
    for (uint32_t c : s.palette)
        put32(info, c);
    uint32_t offset = s.pixel_offset >= 0 ? uint32_t(s.pixel_offset) : uint32_t(14 + info.size());
    Bytes out = { 'B', 'M' };
    put32(out, uint32_t(14 + info.size() + s.pixels.size()));
    put32(out, 0);
    put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

// COLORREF 0x00BBGGRR from 0xRRGGBB.
COLORREF ref(uint32_t rgb)
{
    return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

struct ValidCase {
    const char* what;
    BmpLayout layout;
    // Expected colours (0xRRGGBB) of the image's top row, left to right, and of its bottom row.
    std::vector<uint32_t> top, bottom;
};

}

TEST(BmpReader, ReadsEveryDepthItCanTurnIntoABitmap)
{
    auto with = [](BmpLayout s, auto change) {
        change(s);
        return s;
    };
    const ValidCase cases[] = {
        { "24 bits bottom-up",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.pixels = { 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0, // bottom row: red, green
                    0xFF, 0x00, 0x00, 0x10, 0x20, 0x30, 0, 0 }; // top row: blue, 0x302010
            }),
            { 0x0000FF, 0x302010 }, { 0xFF0000, 0x00FF00 } },
        { "24 bits top-down",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.height = -2;
                s.pixels = { 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0, 0xFF, 0x00, 0x00, 0x10, 0x20, 0x30, 0, 0 };
            }),
            { 0xFF0000, 0x00FF00 }, { 0x0000FF, 0x302010 } },
        { "1 bit",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.bits = 1;
                s.palette = { 0x123456, 0xABCDEF };
                // One bit per pixel, highest bit first: 0x80 gives entries 1 and 0 in the bottom
                // row, 0x40 gives entries 0 and 1 in the top row.
                s.pixels = { 0x80, 0, 0, 0, 0x40, 0, 0, 0 };
            }),
            { 0x123456, 0xABCDEF }, { 0xABCDEF, 0x123456 } },
        { "4 bits with three colours used",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.bits = 4;
                s.colours_used = 3;
                s.palette = { 0x111111, 0x222222, 0x333333 };
                s.pixels = { 0x01, 0, 0, 0, 0x21, 0, 0, 0 };
            }),
            { 0x333333, 0x222222 }, { 0x111111, 0x222222 } },
        { "8 bits with more colours than the depth holds",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.bits = 8;
                // An 8-bit pixel can reach just 256 of the 1000 entries, yet all 4000 palette
                // bytes lie before the pixels, which begin at 14 + 40 + 4000 = 4054. Entry 255 is
                // 255 * 0x010203 cut to 24 bits, 0x0100FD.
                s.colours_used = 1000;
                for (uint32_t i = 0; i < 1000; ++i)
                    s.palette.push_back(i * 0x010203 & 0xFFFFFF);
                s.pixels = { 5, 6, 0, 0, 255, 0, 0, 0 };
            }),
            { 255 * 0x010203 & 0xFFFFFF, 0 }, { 5 * 0x010203, 6 * 0x010203 } },
        { "16 bits 555",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.bits = 16;
                s.height = -1;
                // 0x7C00 has the five red bits set and 0x001F the five blue ones. With a height of
                // -1 the one row is both top and bottom.
                s.pixels = { 0x00, 0x7C, 0x1F, 0x00 }; // red, blue
            }),
            { 0xFF0000, 0x0000FF }, { 0xFF0000, 0x0000FF } },
        { "16 bits 565 with masks",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.bits = 16;
                s.height = -1;
                s.compression = BI_BITFIELDS;
                s.masks = { 0xF800, 0x07E0, 0x001F };
                s.pixels = { 0xE0, 0x07, 0x00, 0xF8 }; // green, red
            }),
            { 0x00FF00, 0xFF0000 }, { 0x00FF00, 0xFF0000 } },
        { "32 bits with masks inside a version 5 header",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.bits = 32;
                s.height = -1;
                s.header_size = 124;
                s.compression = BI_BITFIELDS;
                s.masks = { 0x000000FF, 0x0000FF00, 0x00FF0000 }; // red in the lowest byte
                // Read as the number 0x00332211, the first pixel has red 0x11, green 0x22 and blue
                // 0x33, the reverse of the order without masks.
                s.pixels = { 0x11, 0x22, 0x33, 0, 0xFF, 0, 0, 0 };
            }),
            { 0x112233, 0xFF0000 }, { 0x112233, 0xFF0000 } },
        { "32 bits after a version 4 header",
            with(BmpLayout {}, [](BmpLayout& s) {
                s.bits = 32;
                s.height = -1;
                s.header_size = 108;
                s.pixels = { 0x11, 0x22, 0x33, 0, 0xFF, 0, 0, 0 };
            }),
            { 0x332211, 0x0000FF }, { 0x332211, 0x0000FF } },
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryReader in(build_bmp(c.layout));
        HBITMAP bitmap = read_bmp(in, L"test.bmp");
        ASSERT_NE(bitmap, nullptr);
        {
            // The inner block ends dc before DeleteObject, because GDI does not delete a bitmap
            // that is selected into a device context.
            HDCSelector dc(nullptr, bitmap);
            // A negative height marks a top-down image with that many rows, so -2 gives 1 as the
            // last row.
            int last = c.layout.height < 0 ? -c.layout.height - 1 : c.layout.height - 1;
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(GetPixel(dc.get(), x, 0), ref(c.top[x])) << x;
                EXPECT_EQ(GetPixel(dc.get(), x, last), ref(c.bottom[x])) << x;
            }
        }
        DeleteObject(bitmap);
    }
}

TEST(BmpReader, RefusesWhatCannotBecomeABitmap)
{
    auto with = [](auto change) {
        BmpLayout s;
        s.pixels = Bytes(16, 0);
        change(s);
        return build_bmp(s);
    };
    // Sizes of 10001 are one past the 10000 that the next test accepts. INT_MIN has no positive
    // counterpart in 32 bits, so negating a height before checking its range would overflow.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        { "2 bits", with([](BmpLayout& s) { s.bits = 2; }) },
        { "0 bits", with([](BmpLayout& s) { s.bits = 0; }) },
        { "64 bits", with([](BmpLayout& s) { s.bits = 64; }) },
        { "run-length coded", with([](BmpLayout& s) { s.bits = 8; s.compression = 1; s.palette = { 0 }; }) },
        { "masks on 24 bits", with([](BmpLayout& s) { s.compression = BI_BITFIELDS; s.masks = { 1, 2, 4 }; }) },
        { "PNG inside", with([](BmpLayout& s) { s.compression = 5; }) },
        { "width 0", with([](BmpLayout& s) { s.width = 0; }) },
        { "negative width", with([](BmpLayout& s) { s.width = -5; }) },
        { "width 10001", with([](BmpLayout& s) { s.width = 10001; }) },
        { "height 0", with([](BmpLayout& s) { s.height = 0; }) },
        { "height -10001", with([](BmpLayout& s) { s.height = -10001; }) },
        { "height INT_MIN", with([](BmpLayout& s) { s.height = INT_MIN; }) },
        { "huge both ways", with([](BmpLayout& s) { s.width = 0x7FFFFFFF; s.height = 0x7FFFFFFF; s.bits = 32; }) },
        { "core header", with([](BmpLayout& s) { s.header_size = 12; }) },
        { "header of 39 bytes", with([](BmpLayout& s) { s.header_size = 39; }) },
        { "file header only", Bytes(14, 0) },
        { "cut in the info header", [] {
             Bytes b = build_bmp(BmpLayout {});
             b.resize(30);
             return b;
         }() },
        { "cut in the palette", [] {
             BmpLayout s;
             s.bits = 8;
             // colours_used stays 0, so 8 bits call for 256 entries or 1024 bytes, and 12 bytes
             // are there.
             s.palette = { 1, 2, 3 };
             return build_bmp(s);
         }() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryReader in(c.file);
        BmpInfo info;
        EXPECT_FALSE(read_bmp_info(in, info));
        MemoryReader again(c.file);
        EXPECT_EQ(read_bmp(again, L"bad.bmp"), nullptr);
    }
}

TEST(BmpReader, ReadsNoMoreThanTheBitmapHoldsAndCopesWithShortData)
{
    // An offset back into the headers reads the pixels that follow them, never the headers.
    {
        BmpLayout layout;
        layout.height = -1;
        layout.pixels = { 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0 };
        // 0 is written as it is, since build_bmp works out the offset just for negative values.
        // The pixels really begin at byte 54.
        layout.pixel_offset = 0;
        MemoryReader in(build_bmp(layout));
        HBITMAP bitmap = read_bmp(in, L"back.bmp");
        ASSERT_NE(bitmap, nullptr);
        {
            HDCSelector dc(nullptr, bitmap);
            EXPECT_EQ(GetPixel(dc.get(), 0, 0), ref(0x302010));
            EXPECT_EQ(GetPixel(dc.get(), 1, 0), ref(0x605040));
        }
        DeleteObject(bitmap);
    }
    // A pixel offset past the data and pixel data shorter than the image both leave a bitmap.
    for (int64_t offset : { int64_t(-1), int64_t(100000), int64_t(0) }) {
        BmpLayout s;
        s.width = 3;
        s.height = 3;
        // A row of three 24-bit pixels is 9 bytes padded to 12, so the image needs 36 bytes and
        // has 3. The result's size is checked, not its colours.
        s.pixels = { 1, 2, 3 };
        s.pixel_offset = offset;
        MemoryReader in(build_bmp(s));
        HBITMAP bitmap = read_bmp(in, L"short.bmp");
        ASSERT_NE(bitmap, nullptr) << offset;
        BITMAP info {};
        GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 3);
        EXPECT_EQ(info.bmHeight, 3);
        DeleteObject(bitmap);
    }
    // Sizes at the limit are computed without overflow.
    BmpLayout s;
    s.width = 10000;
    s.height = -10000;
    s.bits = 32;
    // The file holds no pixels, so read_bmp_info has to succeed from the headers alone. The
    // expected 400000000 bytes would be 3200000000 as bits, more than a signed 32-bit int holds.
    MemoryReader in(build_bmp(s));
    BmpInfo info;
    ASSERT_TRUE(read_bmp_info(in, info));
    EXPECT_EQ(info.pixel_bytes, int64_t(10000) * 10000 * 4);
}

TEST(BmpReader, ReadsStoredArchiveEntriesInPlace)
{
    BmpLayout layout;
    layout.bits = 16;
    layout.height = -1;
    layout.compression = BI_BITFIELDS;
    layout.masks = { 0xF800, 0x07E0, 0x001F };
    layout.pixels = { 0xE0, 0x07, 0x00, 0xF8 }; // green, red
    Bytes bmp = build_bmp(layout);
    // The first entry takes 30 + 10 + 7 bytes and the next header 30 + 12, so the stored BMP
    // begins at byte 89 and its offsets have to be counted from there. packed.bmp holds the same
    // plain bytes under method 8.
    write_device_file(L"/pictures.skin",
        zip_archive({ { "readme.txt", Bytes(7, 'x') }, { "Pics/Raw.BMP", bmp }, { "packed.bmp", bmp, 8 } }));
    ZipArchive archive(L"/pictures.skin");

    HBITMAP bitmap = nullptr;
    ASSERT_TRUE(load_zipped_image(archive, L"pics\\raw.bmp", bitmap));
    ASSERT_NE(bitmap, nullptr);
    {
        HDCSelector dc(nullptr, bitmap);
        EXPECT_EQ(GetPixel(dc.get(), 0, 0), ref(0x00FF00));
        EXPECT_EQ(GetPixel(dc.get(), 1, 0), ref(0xFF0000));
    }
    DeleteObject(bitmap);

    // A deflated entry is taken for one that is not there, like a missing one.
    for (const wchar_t* name : { L"packed.bmp", L"missing.bmp" }) {
        // Cleared for each name because the variable still holds the handle deleted above. The
        // call returns true here, so just the null bitmap tells that nothing was loaded.
        bitmap = nullptr;
        EXPECT_TRUE(load_zipped_image(archive, name, bitmap)) << name;
        EXPECT_EQ(bitmap, nullptr) << name;
    }
}
