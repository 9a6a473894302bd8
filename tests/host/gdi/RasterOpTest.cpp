/*
 * Checks the pixel results of BitBlt and StretchBlt between small 32-bit canvases. The tests write
 * pixels through DibCanvas memory, run one or more blits and compare whole 32-bit values, so a
 * change to the fourth byte fails as surely as a wrong colour. Beyond the single operations they
 * cover masked drawing in two steps, sources that are partly outside or overlap the target,
 * clipping, and the choice of columns when stretching.
 */
#include "tests/host/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct RopCase {
    DWORD rop;
    uint32_t source;
    uint32_t destination;
    uint32_t expected;
};

// The fourth byte of both pixels is set to values the operation must neither read nor write.
const RopCase rop_cases[] = {
    { SRCCOPY, 0x7F123456, 0xA0ABCDEF, 0xA0123456 },
    { SRCPAINT, 0x7F0F0F00, 0x11F000F0, 0x11FF0FF0 },
    { SRCAND, 0x7FFFFFFF, 0x22123456, 0x22123456 },
    { SRCAND, 0xFF000000, 0x33FFFFFF, 0x33000000 },
    { SRCINVERT, 0x00FF00FF, 0x44FFFFFF, 0x4400FF00 },
    { NOTSRCCOPY, 0x00FF0000, 0x55000000, 0x5500FFFF },
    { DSTINVERT, 0x00000000, 0x66F0F0F0, 0x660F0F0F },
    { BLACKNESS, 0x00000000, 0x77FFFFFF, 0x77000000 },
    { WHITENESS, 0x00000000, 0x88000000, 0x88FFFFFF },
};

// For SRCINVERT, 0xFF00FF XOR 0xFFFFFF gives 0x00FF00, and the target's own 0x44 stays on top.
// Both canvases are uniform, so all six pixels must agree.
TEST(RasterOps, ApplyToColourBitsAndKeepTheFourthByte)
{
    for (const RopCase& c : rop_cases) {
        DibCanvas source(3, 2, c.source);
        DibCanvas target(3, 2, c.destination);
        ASSERT_TRUE(BitBlt(target.dc, 0, 0, 3, 2, source.dc, 0, 0, c.rop));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(target.bits[i], c.expected) << std::hex << "rop " << c.rop;
    }
}

TEST(RasterOps, MaskedCopyLeavesTransparentPlacesUnchanged)
{
    // White mask pixels are opaque; the image is white where the mask is black.
    DibCanvas mask(2, 1), image(2, 1), target(2, 1, 0x00336699);
    mask.at(0, 0) = 0xFFFFFF;
    mask.at(1, 0) = 0x000000;
    image.at(0, 0) = 0x00AA5500;
    image.at(1, 0) = 0xFFFFFF;
    // ORing the mask turns the opaque pixel white and leaves the other at 0x336699. The AND that
    // follows then yields the image colour on white, and keeps 0x336699 where the image is white,
    // so the order of the two blits matters.
    BitBlt(target.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCPAINT);
    BitBlt(target.dc, 0, 0, 2, 1, image.dc, 0, 0, SRCAND);
    EXPECT_EQ(target.at(0, 0), 0x00AA5500u);
    EXPECT_EQ(target.at(1, 0), 0x00336699u);
}

TEST(RasterOps, AlphaSurfaceSequenceKeepsMaskAlpha)
{
    // Mask shifted into the fourth byte, then the image ORed in: the alpha must survive.
    DibCanvas surface(1, 1, 0x80000000), image(1, 1, 0xFF102030);
    BitBlt(surface.dc, 0, 0, 1, 1, image.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(surface.at(0, 0), 0x80102030u);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    RECT all { 0, 0, 1, 1 };
    // Solid fills obey the same rule as blits: the colour is replaced while 0x80 stays.
    FillRect(surface.dc, &all, brush);
    DeleteObject(brush);
    EXPECT_EQ(surface.at(0, 0), 0x80010203u);
}

TEST(RasterOps, SourceOutsideItsBitmapLeavesTheDestination)
{
    DibCanvas source(2, 2, 0x00111111), target(4, 4, 0x00EEEEEE);
    // Target pixel (x, y) reads source pixel (x - 1, y - 1), so only columns and rows 1 and 2 find
    // a source pixel.
    BitBlt(target.dc, 0, 0, 4, 4, source.dc, -1, -1, SRCCOPY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.at(x, y), (x >= 1 && x <= 2 && y >= 1 && y <= 2) ? 0x00111111u : 0x00EEEEEEu) << x << "," << y;
}

TEST(RasterOps, OverlappingBlitInOneBitmapReadsTheOldPixels)
{
    DibCanvas c(4, 1);
    for (int x = 0; x < 4; ++x)
        c.at(x, 0) = uint32_t(x + 1);
    // Copying in place from left to right would spread the first pixel and leave 1, 1, 1, 1.
    BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.at(0, 0), 1u);
    EXPECT_EQ(c.at(1, 0), 1u);
    EXPECT_EQ(c.at(2, 0), 2u);
    EXPECT_EQ(c.at(3, 0), 3u);
}

TEST(RasterOps, UnknownOperationAndBadHandlesFail)
{
    DibCanvas c(1, 1);
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, c.dc, 0, 0, 0x00123456));
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(reinterpret_cast<HDC>(0x1234), 0, 0, 1, 1, c.dc, 0, 0, SRCCOPY));
    // BLACKNESS uses no source, so a null source DC is accepted here but not for SRCCOPY above.
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
}

struct StretchCase {
    int source_width;
    int target_width;
    // Entry x is the source column that target column x must show.
    std::vector<int> expected_columns;
};

TEST(StretchBlt, NearestNeighbourKeepsMasksBinary)
{
    // The columns follow x * source_width / target_width rounded down: from 7 to 3, column 2 gives
    // 14 / 3, hence 4.
    const StretchCase cases[] = {
        { 2, 4, { 0, 0, 1, 1 } },
        { 4, 2, { 0, 2 } },
        { 3, 7, { 0, 0, 0, 1, 1, 2, 2 } },
        { 5, 5, { 0, 1, 2, 3, 4 } },
        { 7, 3, { 0, 2, 4 } },
        { 5, 13, { 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4 } },
    };
    for (const StretchCase& c : cases) {
        DibCanvas source(c.source_width, 2), target(c.target_width, 4, 0xFF000000);
        for (int x = 0; x < c.source_width; ++x) {
            // Each column gets its own value, so the target shows which one was picked, while the
            // white second row shows any blending between rows.
            source.at(x, 0) = uint32_t(x * 0x10);
            source.at(x, 1) = 0xFFFFFF;
        }
        ASSERT_TRUE(StretchBlt(target.dc, 0, 0, c.target_width, 4, source.dc, 0, 0, c.source_width, 2, SRCCOPY));
        for (int x = 0; x < c.target_width; ++x) {
            EXPECT_EQ(target.at(x, 0), 0xFF000000u | uint32_t(c.expected_columns[x] * 0x10)) << c.source_width << "->" << c.target_width;
            EXPECT_EQ(target.at(x, 1), 0xFF000000u | uint32_t(c.expected_columns[x] * 0x10));
            EXPECT_EQ(target.at(x, 2), 0xFFFFFFFFu);
            EXPECT_EQ(target.at(x, 3), 0xFFFFFFFFu);
        }
    }
}

TEST(StretchBlt, StretchingASubRectangleAndThroughAClip)
{
    DibCanvas source(4, 1), target(4, 1, 0x00ABCDEF);
    for (int x = 0; x < 4; ++x)
        source.at(x, 0) = uint32_t(x + 1);
    IntersectClipRect(target.dc, 1, 0, 3, 1);
    // Source columns 2 and 3 spread over the full width as 3, 3, 4, 4, and the clip then lets
    // through only the middle two. Scaling to the clipped width instead would shift the columns.
    StretchBlt(target.dc, 0, 0, 4, 1, source.dc, 2, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(target.at(1, 0), 3u);
    EXPECT_EQ(target.at(2, 0), 4u);
    EXPECT_EQ(target.at(3, 0), 0x00ABCDEFu);
}

}
