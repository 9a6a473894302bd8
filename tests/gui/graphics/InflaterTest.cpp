/*
 * Runs zlib streams through inflate_zlib and checks its verdict together with the bytes that
 * reached a RecordingSink. Round trips use zlib's own compressor, while specially shaped streams
 * are given as bytes or built with BitWriter: header, block header, symbols, then finish to pad
 * the last byte. Those built by hand carry no checksum after the last block, so the ones expected
 * to succeed need a decoder that accepts this.
 */
#include "PngFixtures.h"

#include "gui/graphics/ByteSink.h"
#include "gui/graphics/Inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

namespace {

// Keeps the bytes it accepts, so a test can compare what was delivered even when decoding fails.
class RecordingSink : public ByteSink {
public:
    explicit RecordingSink(size_t limit = SIZE_MAX)
        : limit(limit)
    {
    }
    bool begin() override { return true; }
    bool put_byte(uint8_t byte) override
    {
        // Counted before the limit is tested, so a refused byte still shows in calls.
        ++calls;
        if (bytes.size() >= limit)
            return false;
        bytes.push_back(byte);
        return true;
    }
    bool end() override { return true; }

    Bytes bytes;
    size_t calls { 0 };
    size_t limit;
};

// Deflate streams by hand: header fields least significant bit first, Huffman codes most
// significant bit first.
class BitWriter {
public:
    explicit BitWriter(Bytes header = { 0x78, 0x01 })
        : out(std::move(header))
    {
    }
    void bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    void code(uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    void align()
    {
        while (used != 0)
            bit(0);
    }
    // Leaves used alone, so call align first; otherwise later bits would land partway into this
    // byte.
    void byte(uint8_t value) { out.push_back(value); }
    // A literal/length symbol of the fixed code.
    void fixed(int symbol)
    {
        // Each range of the fixed code has its own first code and length: 'a' (97) becomes 0x91 in
        // 8 bits, 257 becomes 1 in 7 bits.
        if (symbol <= 143)
            code(0x30 + symbol, 8);
        else if (symbol <= 255)
            code(0x190 + symbol - 144, 9);
        else if (symbol <= 279)
            code(symbol - 256, 7);
        else
            code(0xC0 + symbol - 280, 8);
    }
    // Data must be at most 65535 bytes, since the length is cut to 16 bits. For 300 bytes the
    // length goes out as 2C 01 and its complement as D3 FE.
    void stored(const Bytes& data, bool final_block)
    {
        bits(final_block, 1);
        bits(0, 2);
        align();
        uint16_t length = uint16_t(data.size());
        byte(uint8_t(length));
        byte(uint8_t(length >> 8));
        byte(uint8_t(~length));
        byte(uint8_t(~length >> 8));
        out.insert(out.end(), data.begin(), data.end());
    }
    Bytes finish()
    {
        align();
        return out;
    }

private:
    void bit(uint32_t value)
    {
        if (used == 0)
            out.push_back(0);
        out.back() |= uint8_t(value << used);
        used = (used + 1) % 8;
    }

    Bytes out;
    int used { 0 };
};

struct Inflated {
    bool ok;
    Bytes bytes;
};

Inflated inflate(const Bytes& stream)
{
    RecordingSink sink;
    bool ok = inflate_zlib(stream.data(), stream.size(), sink);
    return { ok, sink.bytes };
}

Bytes text(const char* s)
{
    return Bytes(s, s + strlen(s));
}

}

TEST(Inflater, DecodesWhatZlibCompresses)
{
    // A fixed seed makes the data the same on each run. Noise offers hardly any matches, runs has
    // many; its 70000 bytes also exceed the 65535 one stored block can hold, so level 0 needs
    // several.
    std::mt19937 random(7);
    Bytes noise(50000), runs;
    for (uint8_t& b : noise)
        b = uint8_t(random());
    for (int i = 0; i < 70000; ++i)
        runs.push_back(uint8_t((i / 37) % 5 + (random() % 8 == 0 ? random() % 3 : 0)));
    struct Case {
        int level, strategy, window_bits;
    } cases[] = {
        { 0, Z_DEFAULT_STRATEGY, 15 }, // stored blocks
        { 6, Z_FIXED, 15 },
        { 6, Z_DEFAULT_STRATEGY, 15 }, // dynamic blocks
        { 9, Z_DEFAULT_STRATEGY, 15 },
        { 6, Z_HUFFMAN_ONLY, 15 },
        { 6, Z_RLE, 15 },
        { 9, Z_DEFAULT_STRATEGY, 9 }, // small windows, as libpng writes for small images
        { 9, Z_FIXED, 12 },
    };
    for (const Case& c : cases) {
        for (const Bytes* data : { &noise, &runs }) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << " strategy " << c.strategy << " window "
                                            << c.window_bits);
            Inflated result = inflate(zlib_compress(*data, c.level, c.strategy, c.window_bits));
            EXPECT_TRUE(result.ok);
            EXPECT_TRUE(result.bytes == *data);
        }
    }
}

TEST(Inflater, DecodesAStoredBlockFollowedByAFixedBlock)
{
    BitWriter w;
    w.stored(text("abc"), false);
    // A final fixed block. Its match copies abc out of the stored block before it, so output
    // history has to carry over between blocks.
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed('d');
    w.fixed(257); // length 3
    w.code(3, 5); // distance 4
    w.fixed(256);
    Inflated result = inflate(w.finish());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.bytes, text("abcdabc"));
}

TEST(Inflater, CopiesOverlappingMatchesByteByByte)
{
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed('a');
    // Only one byte exists when this match of four begins, so from its second byte on it reads
    // what it has just written.
    w.fixed(258); // length 4
    w.code(0, 5); // distance 1: as far back as there is output
    w.fixed(256);
    Inflated result = inflate(w.finish());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.bytes, text("aaaaa"));
}

TEST(Inflater, RefusesBadHeaders)
{
    // The body 03 00 is a complete empty fixed block: final bit, type 1, then seven zero bits for
    // symbol 256. Streams ending in it have nothing wrong after the header.
    struct Case {
        const char* what;
        Bytes stream;
    } cases[] = {
        { "empty", {} },
        { "one byte", { 0x78 } },
        { "method 7", { 0x77, 0x01, 0x03, 0x00 } },
        { "preset dictionary", { 0x78, 0x20, 0x03, 0x00 } },
        { "64 KiB window", { 0x88, 0x01, 0x03, 0x00 } },
        { "block type 3", { 0x78, 0x01, 0x07 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(inflate(c.stream).ok);
    }
    // Windows below 32 KiB are legitimate: an empty fixed block with a 256-byte window.
    EXPECT_TRUE(inflate({ 0x08, 0x1D, 0x03, 0x00 }).ok);
}

TEST(Inflater, RefusesDistancesBeyondTheOutputOrTheWindow)
{
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixed('a');
        w.fixed(257);
        w.code(1, 5); // distance 2, one byte written
        w.fixed(256);
        Inflated result = inflate(w.finish());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.bytes, text("a"));
    }
    struct Far {
        // Symbol 15 covers distances from 193 with 6 extra bits, so 63 gives 256; symbol 16 starts
        // at 257. The 300 bytes written beforehand exceed both, leaving the 256-byte window as the
        // limit in play.
        int distance, symbol, extra_bits, extra;
    } fars[] = { { 256, 15, 6, 256 - 193 }, { 257, 16, 7, 0 } };
    for (const Far& far : fars) {
        SCOPED_TRACE(far.distance);
        BitWriter w({ 0x08, 0x1D }); // a 256-byte window
        w.stored(Bytes(300, 'x'), false);
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixed(257);
        w.code(far.symbol, 5);
        w.bits(far.extra, far.extra_bits);
        w.fixed(256);
        EXPECT_EQ(inflate(w.finish()).ok, far.distance == 256);
    }
}

TEST(Inflater, RefusesSymbolsOutsideTheTables)
{
    // The fixed code has bit patterns for 286 and 287 (0xC6 and 0xC7), but no match length belongs
    // to them.
    for (int symbol : { 286, 287 }) {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixed('a');
        w.fixed(symbol);
        w.code(0, 5);
        w.fixed(256);
        EXPECT_FALSE(inflate(w.finish()).ok) << symbol;
    }
    for (int distance_symbol : { 30, 31 }) {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixed('a');
        w.fixed(257);
        w.code(distance_symbol, 5);
        // As many zero bits as the longest distance extra field, so a decoder that took the symbol
        // would still find input.
        w.bits(0, 13);
        w.fixed(256);
        EXPECT_FALSE(inflate(w.finish()).ok) << distance_symbol;
    }
}

namespace {

// A dynamic block header whose code-length code gives length 1 to exactly the two symbols named.
void dynamic_header(BitWriter& w, int symbol_a, int symbol_b)
{
    // Lengths are sent in this order, not by symbol value. With two lengths of 1 the smaller
    // symbol gets code 0 and the larger code 1, whichever argument it came in.
    static const int order[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(0, 5); // 257 literal/length codes
    w.bits(0, 5); // 1 distance code
    w.bits(15, 4); // all 19 code-length code lengths
    for (int symbol : order)
        w.bits(symbol == symbol_a || symbol == symbol_b ? 1 : 0, 3);
}

}

TEST(Inflater, RefusesBadDynamicCodeLengths)
{
    {
        // Nineteen codes of length 1 cannot all exist.
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);
        w.bits(0, 5);
        w.bits(15, 4);
        for (int i = 0; i < 19; ++i)
            w.bits(1, 3);
        w.bits(0, 32);
        EXPECT_FALSE(inflate(w.finish()).ok) << "over-subscribed";
    }
    {
        // Symbols 0 and 16 get codes 0 and 1; a repeat with nothing before it.
        BitWriter w;
        dynamic_header(w, 0, 16);
        w.code(1, 1);
        w.bits(0, 2);
        w.bits(0, 32);
        EXPECT_FALSE(inflate(w.finish()).ok) << "repeat first";
    }
    {
        // Two runs of 138 zeros overrun the 258 lengths.
        BitWriter w;
        dynamic_header(w, 0, 18);
        // Symbol 18 with 127 means 11 + 127 = 138 zeros. The header announces 257 + 1 = 258
        // lengths, so the first run fits and the second would reach 276.
        for (int i = 0; i < 2; ++i) {
            w.code(1, 1);
            w.bits(127, 7);
        }
        w.bits(0, 32);
        EXPECT_FALSE(inflate(w.finish()).ok) << "lengths past the end";
    }
}

TEST(Inflater, FailsOnTruncatedDataButKeepsWhatWasDelivered)
{
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(0, 2);
        w.align();
        // Written by hand because stored would match the length to the data: length 10 and
        // complement FFF5, then only four bytes.
        for (uint8_t b : { 10, 0, 0xF5, 0xFF, 1, 2, 3, 4 })
            w.byte(b);
        Inflated result = inflate(w.finish());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.bytes, (Bytes { 1, 2, 3, 4 }));
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        // The 3 header bits and 8 for 'q' leave 5 bits of padding, too few for the 7 zeros that
        // would end the block.
        w.fixed('q');
        Inflated result = inflate(w.finish());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.bytes, text("q"));
    }
    Bytes data(5000, 'z');
    Bytes stream = zlib_compress(data);
    stream.resize(stream.size() / 2);
    EXPECT_FALSE(inflate(stream).ok);
}

TEST(Inflater, StopsWhenTheSinkRefuses)
{
    Bytes data = text("the quick brown fox jumps over the lazy dog, the quick brown fox");
    Bytes stream = zlib_compress(data);
    RecordingSink sink(10);
    EXPECT_FALSE(inflate_zlib(stream.data(), stream.size(), sink));
    // The eleventh byte is refused and no twelfth is offered, so a refusal ends decoding at once.
    EXPECT_EQ(sink.calls, 11u);
    EXPECT_EQ(sink.bytes, Bytes(data.begin(), data.begin() + 10));
}
