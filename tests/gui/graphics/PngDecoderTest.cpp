/*
 * Holds PngDecoder to two yardsticks: libpng's decoding of the same bytes, and results written out
 * by hand for files that libpng would refuse or read differently. A file comes from write_png or
 * is assembled chunk by chunk, goes through decode(), which copies the decoder's outcome into a
 * Decoded, and is compared there. The tests expect result 1 even where no image comes out, with
 * size 0, so the width has to be checked as well as the result. Random images and mutations run
 * from fixed seeds, so a failure repeats on the next run.
 */
#include "PngFixtures.h"

#include "gui/graphics/PngDecoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <random>

namespace {

struct Decoded {
    int result { 0 };
    int width { 0 };
    int height { 0 };
    Bytes rgba;
};

// Copies what the tests need out of the decoder, because the decoder and the pixels it points to
// end with this function.
Decoded decode(const Bytes& png)
{
    PngDecoder decoder;
    Decoded out;
    out.result = decoder.decode(png.data(), png.size());
    out.width = decoder.width();
    out.height = decoder.height();
    // Without pixels rgba stays empty, so tests assert the width before they index into it.
    if (decoder.rgba())
        out.rgba.assign(decoder.rgba(), decoder.rgba() + size_t(out.width) * out.height * 4);
    return out;
}

struct Format {
    int color_type, bit_depth;
};

// Pairs of PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA) and bits per
// sample. promised_by_chunks() reads this table too, so a format added to the decoder belongs here
// and leaves the list in LeavesUnsupportedFormatsEmpty.
constexpr Format supported[] = { { 0, 1 }, { 0, 8 }, { 2, 8 }, { 2, 16 }, { 3, 4 }, { 3, 8 }, { 4, 8 }, { 6, 8 } };

// Of the supported formats this picks out 1-bit grey and 4-bit palette, which pack several pixels
// into one byte.
bool gives_no_pixels_interlaced(Format f)
{
    return f.bit_depth < 8;
}

// Compares against libpng; for interlaced packed formats the image must keep its size and stay
// cleared.
void expect_matches_reference(const Bytes& png, Format format, bool interlaced)
{
    Decoded decoded = decode(png);
    int width = 0, height = 0;
    Bytes expected = reference_rgba(png, width, height);
    // An empty reference means libpng refused the file, so the fixture itself is unusable. An
    // ASSERT here leaves only this helper; the calling test goes on with its next case.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(decoded.result, 1);
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    if (interlaced && gives_no_pixels_interlaced(format))
        expected.assign(expected.size(), 0);
    EXPECT_TRUE(decoded.rgba == expected);
}

// The pixel must lie inside the image, as nothing is checked here. In an image 3 wide, pixel (1,
// 1) starts at byte (1 * 3 + 1) * 4 = 16.
Bytes rgba_pixel(const Decoded& d, int x, int y)
{
    auto at = d.rgba.begin() + (size_t(y) * d.width + x) * 4;
    return Bytes(at, at + 4);
}

}

TEST(PngDecoder, RefusesShortFilesAndWrongSignatures)
{
    Bytes png = write_png(random_png_image(2, 2, 6, 8, false, 1));
    // Seven bytes are one short of the PNG signature.
    EXPECT_EQ(decode(Bytes(png.begin(), png.begin() + 7)).result, -1);
    // One bit is flipped in each signature byte in turn, so a check that skips one of the eight
    // would be noticed.
    for (int i = 0; i < 8; ++i) {
        Bytes broken = png;
        broken[i] ^= 0x40;
        EXPECT_EQ(decode(broken).result, -1) << i;
    }
    // The untouched file decodes, which ties the refusals above to the changes made and not to the
    // fixture.
    EXPECT_EQ(decode(png).result, 1);
}

TEST(PngDecoder, MatchesTheReferenceForEveryFormatFilterAndInterlacing)
{
    // The single masks force one filter on the rows; PNG_ALL_FILTERS lets libpng choose row by
    // row, so filters can mix within one image.
    const int filters[] = { PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
        PNG_ALL_FILTERS };
    unsigned seed = 1;
    for (Format format : supported) {
        for (bool interlaced : { false, true }) {
            // For 1-bit rows, width 8 fills one byte exactly while 9 and 17 spill a single pixel
            // into the next. When interlaced, 9 and 17 also begin a new 8-pixel Adam7 block.
            for (int width : { 1, 3, 5, 8, 9, 17 }) {
                // An interlaced image of height 1 has no rows in passes 3, 5 and 7, which begin at
                // rows 4, 2 and 1.
                for (int height : { 1, 3, 9 }) {
                    for (int filter : filters) {
                        SCOPED_TRACE(testing::Message() << "type " << format.color_type << " depth "
                                                        << format.bit_depth << " interlaced " << interlaced
                                                        << " " << width << "x" << height << " filter " << filter);
                        PngImage image = random_png_image(width, height, format.color_type, format.bit_depth,
                                                          interlaced, seed++);
                        PngWriteOptions options;
                        options.filters = filter;
                        expect_matches_reference(write_png(image, options), format, interlaced);
                    }
                }
            }
        }
    }
}

TEST(PngDecoder, DecodesEveryKindOfCompressedStream)
{
    // The options are given in member order: filters, level, strategy, window bits, IDAT size.
    // Level 0 stores without compressing, 9 window bits mean a 512-byte window, and an IDAT size
    // of 13 makes the stream cross chunk boundaries in many places.
    struct Case {
        const char* what;
        PngWriteOptions options;
    } cases[] = {
        { "stored", { -1, 0, Z_DEFAULT_STRATEGY, 15, 8192 } },
        { "fixed codes", { -1, 9, Z_FIXED, 15, 8192 } },
        { "dynamic codes", { -1, 9, Z_DEFAULT_STRATEGY, 15, 8192 } },
        { "huffman only", { -1, 6, Z_HUFFMAN_ONLY, 15, 8192 } },
        { "run lengths", { -1, 6, Z_RLE, 15, 8192 } },
        { "small window", { -1, 9, Z_DEFAULT_STRATEGY, 9, 8192 } },
        { "many IDAT chunks", { -1, 9, Z_DEFAULT_STRATEGY, 15, 13 } },
    };
    for (const Case& c : cases) {
        for (bool interlaced : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.what << " interlaced " << interlaced);
            // A row takes 33 * 3 = 99 bytes, so in the loop below byte 495 becomes a copy of byte
            // 0 and the 21 rows repeat in a cycle of five.
            PngImage image = random_png_image(33, 21, 2, 8, interlaced, 99);
            // Runs of equal rows give the compressor something to match.
            for (size_t i = image.row_bytes() * 5; i < image.rows.size(); ++i)
                image.rows[i] = image.rows[i % (image.row_bytes() * 5)];
            expect_matches_reference(write_png(image, c.options), { 2, 8 }, interlaced);
        }
    }
}

TEST(PngDecoder, IgnoresChecksums)
{
    PngImage image = random_png_image(4, 4, 6, 8, false, 3);
    Bytes png = write_png(image);
    Bytes compressed = idat_data(png);
    // The last four bytes of a zlib stream are its Adler-32 checksum; the pixel data before them
    // stays intact.
    for (int i = 1; i <= 4; ++i)
        compressed[compressed.size() - i] ^= 0xFF;
    // This has to come before the CRCs are spoiled, since replace_idat() gives the new chunk a CRC
    // that matches the altered data.
    Bytes broken = replace_idat(png, compressed);
    // Spoil every chunk's CRC as well.
    for (size_t position = 8; position + 12 <= broken.size();) {
        uint32_t length = (uint32_t(broken[position]) << 24) | (broken[position + 1] << 16)
            | (broken[position + 2] << 8) | broken[position + 3];
        // The CRC follows the 4-byte length, the 4-byte type and the data, so this hits its first
        // byte and leaves the length readable for the step to the next chunk.
        broken[position + 8 + length] ^= 0x55;
        position += 12 + length;
    }
    Decoded decoded = decode(broken);
    ASSERT_EQ(decoded.width, 4);
    int w, h;
    // The reference is taken from the untouched file, because libpng does not accept a critical
    // chunk with a wrong CRC.
    EXPECT_TRUE(decoded.rgba == reference_rgba(png, w, h));
}

TEST(PngDecoder, TreatsFilterTypesAboveFourAsNone)
{
    PngImage image = random_png_image(5, 3, 2, 8, false, 11);
    for (uint8_t filter : { 5, 77, 255 }) {
        // PNG defines filter types 0 to 4 and libpng rejects higher ones, so the file is built by
        // hand and compared with the source rows.
        Bytes png = assemble_png({ ihdr_chunk(5, 3, 8, 2, 0),
            png_chunk("IDAT", zlib_compress(prefix_rows(image.rows, image.row_bytes(), filter))),
            png_chunk("IEND", {}) });
        Decoded decoded = decode(png);
        ASSERT_EQ(decoded.width, 5);
        // The 5 x 3 image has 15 pixels, stored as 3 bytes each in the source and 4 in the output;
        // pixel 2 compares output byte 8 with source byte 6.
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(decoded.rgba[i * 4], image.rows[i * 3]);
            EXPECT_EQ(decoded.rgba[i * 4 + 3], 255);
        }
    }
}

TEST(PngDecoder, PaethAtTheRowStartPredictsFromAbove)
{
    // Row 1 is all zero differences under Paeth; at x = 0 left and upper-left count as 0.
    Bytes png = assemble_png({ ihdr_chunk(3, 2, 8, 0, 0), png_chunk("IDAT", zlib_compress(Bytes { 0, 100, 20, 30, 4, 0, 0, 0 })),
        png_chunk("IEND", {}) });
    Decoded decoded = decode(png);
    ASSERT_EQ(decoded.width, 3);
    // At x = 0 the estimate is 0 + 100 - 0 = 100, which is the value above. At x = 1 left 100,
    // above 20 and upper-left 100 give 20, and at x = 2 left 20, above 30 and upper-left 20 give
    // 30, so the value above wins again.
    EXPECT_EQ(rgba_pixel(decoded, 0, 1)[0], 100);
    EXPECT_EQ(rgba_pixel(decoded, 1, 1)[0], 20);
    EXPECT_EQ(rgba_pixel(decoded, 2, 1)[0], 30);
}

TEST(PngDecoder, LeavesUnsupportedFormatsEmpty)
{
    // PNG allows these combinations, so libpng can write them.
    const Format unsupported[] = { { 0, 2 }, { 0, 4 }, { 0, 16 }, { 3, 1 }, { 3, 2 }, { 4, 16 }, { 6, 16 } };
    for (Format format : unsupported) {
        SCOPED_TRACE(testing::Message() << format.color_type << "/" << format.bit_depth);
        Bytes png = write_png(random_png_image(4, 4, format.color_type, format.bit_depth, false, 5, 4));
        ASSERT_FALSE(png.empty());
        Decoded decoded = decode(png);
        EXPECT_EQ(decoded.result, 1);
        EXPECT_EQ(decoded.width, 0);
        EXPECT_EQ(decoded.height, 0);
    }
    // These colour types do not exist in PNG, so the header has to be assembled by hand.
    for (int color_type : { 1, 5, 7 }) {
        Bytes png = assemble_png({ ihdr_chunk(2, 2, 8, color_type, 0),
            png_chunk("IDAT", zlib_compress(Bytes(20, 0))), png_chunk("IEND", {}) });
        EXPECT_EQ(decode(png).width, 0) << color_type;
    }
    // With no IHDR there is no size or format to go by, even though image data is present.
    Bytes without_header = assemble_png({ png_chunk("IDAT", zlib_compress(Bytes(20, 0))), png_chunk("IEND", {}) });
    EXPECT_EQ(decode(without_header).width, 0);
}

TEST(PngDecoder, ReadsThePalette)
{
    // Four palette entries make 12 bytes of colours and keep the random indices within 0 to 3.
    PngImage image = random_png_image(6, 2, 3, 8, false, 8, 4);
    Bytes ten_bytes = assemble_png({ ihdr_chunk(6, 2, 8, 3, 0), png_chunk("PLTE", Bytes(10, 1)),
        png_chunk("IDAT", zlib_compress(prefix_rows(image.rows, 6, 0))), png_chunk("IEND", {}) });
    // Ten bytes are three colours and one byte over, and such a palette refuses the whole file.
    EXPECT_EQ(decode(ten_bytes).result, -1);

    // With an empty palette every index lies outside it: the pixels stay cleared.
    Bytes empty = assemble_png({ ihdr_chunk(6, 2, 8, 3, 0), png_chunk("PLTE", {}),
        png_chunk("IDAT", zlib_compress(prefix_rows(image.rows, 6, 0))), png_chunk("IEND", {}) });
    Decoded decoded = decode(empty);
    EXPECT_EQ(decoded.result, 1);
    ASSERT_EQ(decoded.width, 6);
    EXPECT_EQ(decoded.rgba, Bytes(6 * 2 * 4, 0));

    // Indices past a short palette are not written; those inside are.
    PngImage partial = image;
    // Index 9 lies past the four entries, while the pixel beside it keeps its valid random index.
    partial.rows[0] = 9;
    Bytes short_palette = assemble_png({ ihdr_chunk(6, 2, 8, 3, 0), png_chunk("PLTE", image.palette),
        png_chunk("IDAT", zlib_compress(prefix_rows(partial.rows, 6, 0))), png_chunk("IEND", {}) });
    decoded = decode(short_palette);
    EXPECT_EQ(rgba_pixel(decoded, 0, 0), Bytes(4, 0));
    // The expected colour is looked up through the random index: index 2 would take palette bytes
    // 6, 7 and 8.
    int index = partial.rows[1];
    EXPECT_EQ(rgba_pixel(decoded, 1, 0),
        (Bytes { image.palette[index * 3], image.palette[index * 3 + 1], image.palette[index * 3 + 2], 255 }));
}

TEST(PngDecoder, AppliesColourKeys)
{
    // For grey and RGB the tRNS data is one 16-bit big-endian value per sample, even at 8 bits: 0,
    // 255, 0, 0, 0, 255 means the colour 255, 0, 255. In the 16-bit case the middle pixel differs
    // from the key only in the low byte of blue, 7 against 6, and must stay opaque. In the last
    // case the bytes are the indices 2, 200 and 0, so pixels 0 and 2 vanish; read as alphas they
    // would give 2, 200 and 0.
    struct Case {
        const char* what;
        int color_type, bit_depth;
        Bytes rows; // one row of three pixels
        Bytes transparency;
        Bytes alphas;
    } cases[] = {
        { "RGB magenta", 2, 8, { 255, 0, 255, 255, 0, 254, 255, 0, 255 }, { 0, 255, 0, 0, 0, 255 }, { 0, 255, 0 } },
        { "RGB 16 bits", 2, 16, { 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 7, 1, 2, 3, 4, 5, 6 }, { 1, 2, 3, 4, 5, 6 },
            { 0, 255, 0 } },
        { "grey", 0, 8, { 7, 8, 7 }, { 0, 7 }, { 0, 255, 0 } },
        { "palette index 0", 3, 8, { 0, 1, 2 }, { 0 }, { 0, 255, 255 } },
        // Up to three transparent indices, not alpha per entry.
        { "palette three indices", 3, 8, { 0, 1, 2, }, { 2, 200, 0 }, { 0, 255, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> chunks = { ihdr_chunk(3, 1, c.bit_depth, c.color_type, 0) };
        if (c.color_type == 3)
            chunks.push_back(png_chunk("PLTE", { 10, 20, 30, 40, 50, 60, 70, 80, 90 }));
        chunks.push_back(png_chunk("tRNS", c.transparency));
        // The case holds a single row, so its whole size serves as the row length.
        chunks.push_back(png_chunk("IDAT", zlib_compress(prefix_rows(c.rows, c.rows.size(), 0))));
        chunks.push_back(png_chunk("IEND", {}));
        Decoded decoded = decode(assemble_png(chunks));
        ASSERT_EQ(decoded.width, 3);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rgba_pixel(decoded, x, 0)[3], c.alphas[x]) << x;
    }
}

TEST(PngDecoder, RefusesHostileSizes)
{
    // 65536 x 65536 is 2^32 pixels, which becomes 0 in 32-bit arithmetic, and 0x80000000 is
    // negative as a 32-bit int. The cases at 10000 and 10001 mark both sides of the limit.
    struct Case {
        uint32_t width, height;
        bool decodes;
    } cases[] = {
        { 0, 5, false },
        { 5, 0, false },
        { 0x7FFFFFFF, 1, false },
        { 1, 0x80000000, false },
        { 65536, 65536, false },
        { 10001, 1, false },
        { 1, 10001, false },
        { 10000, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The 10000-wide row needs 10001 bytes with its filter byte and gets 64; its size is
        // expected all the same, so missing data does not count as a bad size.
        Bytes png = assemble_png({ ihdr_chunk(c.width, c.height, 8, 0, 0),
            png_chunk("IDAT", zlib_compress(Bytes(64, 0))), png_chunk("IEND", {}) });
        Decoded decoded = decode(png);
        EXPECT_EQ(decoded.result, 1);
        EXPECT_EQ(decoded.width, c.decodes ? int(c.width) : 0);
    }
}

TEST(PngDecoder, StopsReadingChunksAtABadLengthAndKeepsTheData)
{
    PngImage image = random_png_image(4, 3, 6, 8, false, 21);
    Bytes idat = png_chunk("IDAT", zlib_compress(prefix_rows(image.rows, image.row_bytes(), 0)));
    // The first length is negative as a signed 32-bit number, the second wraps to 11 when 12 is
    // added in 32 bits, and the third is merely longer than the file.
    for (uint32_t length : { 0x80000000u, 0xFFFFFFFFu, 1000u }) {
        SCOPED_TRACE(length);
        Bytes bad = be32(length);
        // Type and filler make the block 16 bytes long, enough for a chunk's 12 bytes of framing,
        // so it is the length that stops the reading and not a lack of bytes.
        bad.insert(bad.end(), { 't', 'E', 'X', 't', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h' });
        Decoded decoded = decode(assemble_png({ ihdr_chunk(4, 3, 8, 6, 0), idat, bad }));
        ASSERT_EQ(decoded.width, 4);
        // Unfiltered 8-bit RGBA rows already have the layout of the output, so no reference is
        // needed.
        EXPECT_EQ(decoded.rgba, image.rows);
    }
}

TEST(PngDecoder, StopsAfterTheLastRowOrPass)
{
    for (bool interlaced : { false, true }) {
        SCOPED_TRACE(interlaced);
        // A 9 x 7 image has pixels in each of the seven Adam7 passes, so the interlaced run ends
        // after pass 7 itself.
        PngImage image = random_png_image(9, 7, 6, 8, interlaced, 31);
        Bytes png = write_png(image);
        Bytes raw = zlib_inflate(idat_data(png));
        // A full-width row takes 1 + 9 * 4 = 37 bytes, so the surplus would fill 13 more rows if
        // the decoder went on reading.
        raw.insert(raw.end(), 500, 0xAB);
        Decoded decoded = decode(replace_idat(png, zlib_compress(raw)));
        int w, h;
        EXPECT_TRUE(decoded.rgba == reference_rgba(png, w, h));
    }
}

TEST(PngDecoder, SkipsEmptyAdam7Passes)
{
    // An empty pass has no bytes in the stream, not even filter bytes, so reading one would shift
    // everything after it. At 1 x 1 only pass 1 has pixels, 3 x 1 uses passes 1, 4 and 6, 1 x 3
    // uses passes 1, 5 and 7, and 8 x 8 uses all seven.
    for (auto [width, height] : { std::pair { 1, 1 }, { 3, 1 }, { 1, 3 }, { 3, 3 }, { 8, 8 }, { 5, 17 } }) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        for (Format format : { Format { 2, 16 }, Format { 4, 8 }, Format { 3, 8 } }) {
            Bytes png = write_png(random_png_image(width, height, format.color_type, format.bit_depth, true, 41));
            expect_matches_reference(png, format, true);
        }
    }
}

TEST(PngDecoder, KeepsAnUnknownInterlacingAtItsSizeWithoutPixels)
{
    PngImage image = random_png_image(4, 3, 6, 8, false, 61);
    // PNG defines only the interlace methods 0 and 1.
    for (int method : { 2, 255 }) {
        SCOPED_TRACE(method);
        Bytes png = assemble_png({ ihdr_chunk(4, 3, 8, 6, method),
            png_chunk("IDAT", zlib_compress(prefix_rows(image.rows, image.row_bytes(), 0))), png_chunk("IEND", {}) });
        Decoded decoded = decode(png);
        EXPECT_EQ(decoded.result, 1);
        ASSERT_EQ(decoded.width, 4);
        ASSERT_EQ(decoded.height, 3);
        EXPECT_EQ(decoded.rgba, Bytes(4 * 3 * 4, 0));
    }
}

TEST(PngDecoder, KeepsThePixelsOfATruncatedStream)
{
    for (bool interlaced : { false, true }) {
        SCOPED_TRACE(interlaced);
        PngImage image = random_png_image(16, 16, 6, 8, interlaced, 51);
        PngWriteOptions stored;
        // Stored data keeps the raw bytes in order, so cutting the stream in half loses roughly
        // the second half of the rows or passes.
        stored.level = 0;
        Bytes png = write_png(image, stored);
        int w, h;
        Bytes expected = reference_rgba(png, w, h);
        Bytes compressed = idat_data(png);
        compressed.resize(compressed.size() / 2);
        Decoded decoded = decode(replace_idat(png, compressed));
        ASSERT_EQ(decoded.width, 16);
        // Each pixel has to be either exact or fully cleared; a partly written or wrongly filtered
        // one lands in neither count and makes the sum fall short.
        size_t same = 0, cleared = 0;
        for (size_t i = 0; i < expected.size(); i += 4) {
            Bytes got(decoded.rgba.begin() + i, decoded.rgba.begin() + i + 4);
            if (got == Bytes(expected.begin() + i, expected.begin() + i + 4))
                ++same;
            else if (got == Bytes(4, 0))
                ++cleared;
        }
        EXPECT_EQ(same + cleared, expected.size() / 4);
        // Both counts must be above zero, or a decoder that drops everything, or a cut that loses
        // nothing, would pass.
        EXPECT_GT(same, 0u);
        EXPECT_GT(cleared, 0u);
    }
}

TEST(PngDecoder, CopiesPixelsAsBlueGreenRedAlpha)
{
    Bytes png = assemble_png({ ihdr_chunk(2, 1, 8, 6, 0),
        png_chunk("IDAT", zlib_compress(Bytes { 0, 1, 2, 3, 4, 5, 6, 7, 8 })), png_chunk("IEND", {}) });
    PngDecoder decoder;
    decoder.decode(png.data(), png.size());
    ASSERT_EQ(decoder.width(), 2);
    // The caller provides the buffer: 2 pixels of 4 bytes each.
    Bytes bgra(8);
    decoder.copy_bgra(bgra.data());
    EXPECT_EQ(bgra, (Bytes { 3, 2, 1, 4, 7, 6, 5, 8 }));
}

uint32_t big_endian_at(const Bytes& data, size_t at)
{
    // The casts come before the shifts so that a top byte of 0x80 or more is not shifted into the
    // sign of an int.
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
}

// What a file's chunks promise, read independently of the decoder: -1 exactly when a PLTE chunk
// that can be read whole has a length that is no multiple of 3 before IEND; else 1, with an image
// of the last IHDR's size when that names a supported kind within the size limit.
Decoded promised_by_chunks(const Bytes& png)
{
    Decoded out { 1, 0, 0, {} };
    uint32_t width = 0, height = 0;
    Format format { 0, 0 };
    // The unsigned subtraction needs at to stay within the file. The caller keeps at least the 8
    // signature bytes, and the length check below lets at advance to the end at most.
    for (size_t at = 8; png.size() - at >= 12;) {
        const uint32_t length = big_endian_at(png, at);
        const std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        // Comparing with what remains, instead of adding to at, keeps a length such as 0xFFFFFFFF
        // from wrapping.
        if (length > png.size() - at - 12)
            break;
        const size_t data = at + 8;
        // A shorter IHDR is passed over like an unknown chunk; of a longer one only the leading
        // fields are read.
        if (type == "IHDR" && length >= 13) {
            width = big_endian_at(png, data);
            height = big_endian_at(png, data + 4);
            format = { png[data + 9], png[data + 8] };
        } else if (type == "PLTE" && length % 3 != 0) {
            out.result = -1;
            // The size stays 0 here even when a valid IHDR came earlier.
            return out;
        } else if (type == "IEND") {
            break;
        }
        at = data + length + 4;
    }
    // Without an IHDR the format is still 0/0, which matches no supported entry. The interlace
    // method is left out on purpose of the size: an unknown one keeps the image's size.
    bool known = false;
    for (Format f : supported)
        known = known || (f.color_type == format.color_type && f.bit_depth == format.bit_depth);
    if (known && width > 0 && height > 0 && width <= PngDecoder::max_side && height <= PngDecoder::max_side) {
        out.width = int(width);
        out.height = int(height);
    }
    return out;
}

TEST(PngDecoder, SurvivesMutatedFiles)
{
    std::vector<Bytes> fixtures;
    unsigned seed = 1000;
    for (Format format : supported) {
        for (bool interlaced : { false, true })
            fixtures.push_back(write_png(random_png_image(7, 5, format.color_type, format.bit_depth, interlaced, seed++)));
    }
    std::mt19937 random(12345);
    int refused = 0, sized = 0, empty = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes png = fixtures[random() % fixtures.size()];
        int flips = 1 + int(random() % 4);
        // The flips start after the signature, since damage there would end the decoding before
        // any chunk is read. Two flips can hit the same bit and cancel out.
        for (int i = 0; i < flips; ++i)
            png[8 + random() % (png.size() - 8)] ^= uint8_t(1 << (random() % 8));
        // About one file in four is also cut, to a length between the bare 8-byte signature and
        // one byte less than the whole.
        if (random() % 4 == 0)
            png.resize(8 + random() % (png.size() - 8));
        Decoded decoded = decode(png);
        Decoded promised = promised_by_chunks(png);
        // Only result and size are compared, because damaged image data has no agreed pixels. The
        // round number identifies the failing mutation.
        ASSERT_EQ(decoded.result, promised.result) << round;
        ASSERT_EQ(decoded.width, promised.width) << round;
        ASSERT_EQ(decoded.height, promised.height) << round;
        if (promised.result == -1)
            ++refused;
        else if (promised.width > 0)
            ++sized;
        else
            ++empty;
    }
    // The mutations reach all three outcomes, so none of the comparisons above is idle.
    EXPECT_GT(refused, 0);
    EXPECT_GT(sized, 0);
    EXPECT_GT(empty, 0);
}
