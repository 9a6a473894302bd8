/*
 * Runs DecompressImageIndirect on small picture files and on damaged data. The Stream passed
 * through lParam supplies the bytes in read_stream and records the calls, and count_progress notes
 * the reports in the same object. decompress fills in the request and returns the result code with
 * the bitmap, which the tests inspect with pixel and GetObjectW and then delete. Two tests fill in
 * the request themselves in order to leave fields at zero.
 */
#include <windows.h>
#include <imgdecmp.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened yields an empty vector rather than an error.
std::vector<uint8_t> fixture(const char* name)
{
    std::ifstream in(std::string(IMAGE_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The caller's stream, handed out in small pieces so that reads across calls are exercised.
struct Stream {
    std::vector<uint8_t> bytes;
    size_t position { 0 };
    // Seven bytes is less than most headers, so a decoder has to join several reads to get one.
    size_t piece { 7 };
    int calls_after_end { 0 };
    int progress { 0 };
};

DWORD read_stream(LPSTR buffer, DWORD size, LPARAM param)
{
    auto* s = reinterpret_cast<Stream*>(param);
    // The smallest of the room offered, the piece size and the bytes left is handed out: a 20-byte
    // stream gives 7, 7, 6 and then 0. The position never passes the end, so the subtraction
    // cannot wrap.
    size_t n = std::min({ size_t(size), s->piece, s->bytes.size() - s->position });
    if (n == 0) {
        s->calls_after_end++;
        return 0;
    }
    std::memcpy(buffer, s->bytes.data() + s->position, n);
    s->position += n;
    return DWORD(n);
}

// Counts the reports of a stream's decoding: complete ones in the thousands, others singly.
void count_progress(IImageRender* render, BOOL complete, LPARAM param)
{
    auto* s = reinterpret_cast<Stream*>(param);
    // The && binds before the ?:, so a total of exactly 1000 means a single final report without a
    // renderer and no partial ones.
    s->progress += complete && !render ? 1000 : 1;
}

struct Result {
    HRESULT hr;
    HBITMAP bitmap;
};

// On success the caller owns the bitmap and has to delete it. The stream is consumed, so each call
// needs a fresh one.
Result decompress(Stream& stream, int depth, int scale = 100, int max_side = 10000)
{
    std::vector<BYTE> work(4096);
    // The non-null start value shows whether a failing call resets the handle.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    DecompressImageInfo info {};
    info.dwSize = sizeof(info);
    info.pbBuffer = work.data();
    info.dwBufferMax = DWORD(work.size());
    info.phBM = &bitmap;
    info.iBitDepth = depth;
    info.lParam = reinterpret_cast<LPARAM>(&stream);
    info.iScale = scale;
    info.iMaxWidth = max_side;
    info.iMaxHeight = max_side;
    info.pfnGetData = read_stream;
    info.pfnImageProgress = count_progress;
    // This value stands for no override, so transparent pixels keep their palette colour.
    info.crTransparentOverride = 0xFFFFFFFF;
    HRESULT hr = DecompressImageIndirect(&info);
    return Result { hr, bitmap };
}

// The bitmap is selected into a temporary DC for each read, so it must not be selected elsewhere
// at that moment.
COLORREF pixel(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

const COLORREF colours[2][4] = {
    { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255) },
    { RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255) },
};

// Each of the three channels may differ by up to and including the tolerance; the fourth byte is
// ignored.
bool close_to(COLORREF a, COLORREF b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

struct FormatCase {
    const char* file;
    int block; // pixels per colour of the picture
    int tolerance;
};

TEST(DecompressImage, EveryFormatDecodesAtEveryDepth)
{
    // The pictures show the same 4 x 2 colours. At 4 pixels per colour the interlaced file is 8
    // rows high, enough for all four GIF passes to hold a row. JPEG is lossy and so gets a
    // tolerance of 12.
    const FormatCase formats[] = { { "colours.gif", 1, 0 }, { "colours24.bmp", 1, 0 }, { "colours4.bmp", 1, 0 },
                                   { "colours-interlaced.gif", 4, 0 }, { "colours.jpg", 16, 12 } };
    for (const FormatCase& f : formats) {
        for (int depth : { 32, 24, 16, 8, 4 }) {
            Stream stream { fixture(f.file) };
            ASSERT_FALSE(stream.bytes.empty()) << f.file;
            Result r = decompress(stream, depth);
            ASSERT_GE(r.hr, 0) << f.file << " at " << depth;
            ASSERT_NE(r.bitmap, nullptr);
            EXPECT_GT(stream.calls_after_end, 0) << "read until the stream reports its end";
            EXPECT_EQ(stream.progress, 1000) << "one report, complete, with no renderer";
            BITMAP bm {};
            ASSERT_EQ(GetObjectW(r.bitmap, sizeof(bm), &bm), int(sizeof(bm)));
            EXPECT_EQ(bm.bmWidth, 4 * f.block);
            EXPECT_EQ(bm.bmHeight, 2 * f.block);
            EXPECT_EQ(bm.bmBitsPixel, depth);
            // These eight colours survive every depth down to the 16-colour palette.
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x) {
                    // Sampling the middle of a block keeps clear of blurred JPEG edges: column 3
                    // at 16 pixels per colour reads x = 56. With one pixel per colour the offset
                    // is 0.
                    int px = x * f.block + f.block / 2, py = y * f.block + f.block / 2;
                    EXPECT_TRUE(close_to(pixel(r.bitmap, px, py), colours[y][x], f.tolerance))
                        << f.file << " depth " << depth << " at " << x << "," << y << ": " << std::hex << pixel(r.bitmap, px, py);
                }
            DeleteObject(r.bitmap);
        }
    }
}

TEST(DecompressImage, MonochromeAndScaling)
{
    Stream mono { fixture("mono.bmp") };
    Result r = decompress(mono, 1);
    ASSERT_GE(r.hr, 0);
    EXPECT_EQ(pixel(r.bitmap, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pixel(r.bitmap, 4, 2), RGB(255, 255, 255));
    EXPECT_EQ(pixel(r.bitmap, 1, 0), RGB(0, 0, 0));
    DeleteObject(r.bitmap);

    Stream gif { fixture("colours.gif") };
    // A scale of 200 percent turns 4 x 2 into 8 x 4, so the last pixel (7, 3) comes from the last
    // colour of the second row.
    r = decompress(gif, 32, 200);
    ASSERT_GE(r.hr, 0);
    BITMAP bm {};
    GetObjectW(r.bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 4);
    EXPECT_EQ(pixel(r.bitmap, 7, 3), colours[1][3]);
    DeleteObject(r.bitmap);
}

TEST(DecompressImage, TransparentPixelsTakeTheOverrideColour)
{
    // The first value means no override, the second a colour that differs from the eight in the
    // table.
    for (COLORREF override_colour : { COLORREF(0xFFFFFFFF), COLORREF(RGB(1, 2, 3)) }) {
        Stream gif { fixture("colours-transparent.gif") };
        HBITMAP bitmap = nullptr;
        DecompressImageInfo info {};
        info.dwSize = sizeof(info);
        info.phBM = &bitmap;
        info.iBitDepth = 32;
        info.lParam = reinterpret_cast<LPARAM>(&gif);
        info.iScale = 100;
        info.pfnGetData = read_stream;
        info.crTransparentOverride = override_colour;
        ASSERT_GE(DecompressImageIndirect(&info), 0);
        // Without an override a transparent pixel shows its palette entry, whatever the file put there.
        if (override_colour != 0xFFFFFFFF) {
            EXPECT_EQ(pixel(bitmap, 3, 0), RGB(1, 2, 3));
        }
        EXPECT_EQ(pixel(bitmap, 0, 0), RGB(255, 0, 0)) << "opaque pixels keep their colour";
        DeleteObject(bitmap);
    }
}

TEST(DecompressImage, DepthZeroTakesTheDcDepth)
{
    Stream gif { fixture("colours.gif") };
    std::vector<uint32_t> pixels(4);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    // iBitDepth stays 0, which leaves the choice of depth to the DC.
    DecompressImageInfo info {};
    info.dwSize = sizeof(info);
    info.phBM = &bitmap;
    info.lParam = reinterpret_cast<LPARAM>(&gif);
    info.hdc = dc;
    info.iScale = 100;
    info.pfnGetData = read_stream;
    info.crTransparentOverride = 0xFFFFFFFF;
    ASSERT_GE(DecompressImageIndirect(&info), 0) << "without a work buffer or size limits";
    BITMAP bm {};
    GetObjectW(bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32) << "the screen's depth, whatever bitmap the memory DC holds";
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The min keeps resize from lengthening data that is already shorter than the limit.
std::vector<uint8_t> damaged(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

TEST(DecompressImage, DamagedAndForeignDataFailCleanly)
{
    // The bytes stop after the type of the first chunk, so a signature is present but no image
    // size.
    std::vector<uint8_t> png_signature = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    std::vector<uint8_t> huge_bmp = fixture("colours24.bmp");
    // Width 20000 in the header: beyond what the decompressor takes.
    huge_bmp[18] = 0x20;
    // BMP stores the width little-endian from byte 18, so 0x20 and 0x4E read as 0x4E20, which is
    // 20000.
    huge_bmp[19] = 0x4E;
    std::vector<uint8_t> jpeg_without_scan = fixture("colours.jpg");
    jpeg_without_scan.resize(jpeg_without_scan.size() / 2);
    // The cuts fall at different depths: 13 bytes hold just the GIF signature and screen
    // descriptor, and 20 bytes end inside the BMP info header. The last case is long enough to
    // take many reads.
    const std::vector<uint8_t> cases[] = {
        {},
        { 'G', 'I', 'F', '8', '9', 'a' },
        damaged(fixture("colours.gif"), 13),
        damaged(fixture("colours24.bmp"), 20),
        png_signature,
        huge_bmp,
        jpeg_without_scan,
        std::vector<uint8_t>(5000, 0xFF),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Stream stream { cases[i] };
        Result r = decompress(stream, 32);
        EXPECT_LT(r.hr, 0) << "case " << i;
        EXPECT_EQ(r.bitmap, nullptr) << "case " << i;
        // A failed decode must not send a completion report either.
        EXPECT_EQ(stream.progress, 0) << "case " << i;
    }
}

TEST(DecompressImage, SizeLimitsAndBadRequests)
{
    Stream jpeg { fixture("colours.jpg") };
    // The JPEG is 64 x 32, so a limit of 63 is missed by one pixel; the request fails instead of
    // returning a smaller picture.
    Result r = decompress(jpeg, 32, 100, 63);
    EXPECT_LT(r.hr, 0) << "64 pixels wide is above a limit of 63";
    EXPECT_EQ(r.bitmap, nullptr);

    Stream gif { fixture("colours.gif") };
    r = decompress(gif, 7);
    EXPECT_LT(r.hr, 0) << "no 7-bit bitmaps";
    EXPECT_LT(DecompressImageIndirect(nullptr), 0);
}

}
