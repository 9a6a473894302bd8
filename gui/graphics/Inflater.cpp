/*
 * Turns a zlib stream back into plain bytes. inflate_zlib checks the two header bytes, then
 * Inflater::run works block by block on one shared BitReader, so the order of the read calls is
 * the order of the format. Compressed blocks first get their Huffman trees and then go through
 * codes, which yields literal bytes or copies of earlier output. Each output byte passes through
 * emit, which stores it in a circular window for later copies and hands it to the sink. A failed
 * read, a bad code or a refusing sink returns false up through all callers and ends the run.
 */
#include "gui/graphics/Inflater.h"

#include "base/LittleEndian.h"
#include "gui/graphics/ByteSink.h"

#include <array>
#include <vector>

namespace {

constexpr int max_code_length = 15;
// Both counts are upper bounds for a dynamic block too: 257 + 31 gives 288 and 1 + 31 gives 32.
constexpr int literal_length_codes = 288;
constexpr int distance_codes = 32;
// Marks a node that carries no symbol; real symbols stay below 288, so the value cannot be
// mistaken for one.
constexpr int inner_node = 2147483647;

// Deflate packs bits from the least significant bit of each byte on.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t length, size_t start)
        : data(data)
        , length(length)
        , position(start)
    {
    }

    bool read_bit(uint32_t& bit)
    {
        // Checked before each load, so a truncated stream ends in false and not in a read behind
        // the buffer.
        if (position >= length)
            return false;
        bit = (data[position] >> bit_index) & 1;
        if (++bit_index == 8) {
            bit_index = 0;
            ++position;
        }
        return true;
    }

    // Least significant bit first, as extra bits and header fields are stored.
    bool read_bits(int count, uint32_t& value)
    {
        // The first bit read has weight 1: the bits 1, 1, 0 give 3. A count of 0 reads nothing and
        // gives 0.
        value = 0;
        for (int i = 0; i < count; ++i) {
            uint32_t bit;
            if (!read_bit(bit))
                return false;
            value |= bit << i;
        }
        return true;
    }

    // Drops the unread rest of a byte that was begun; on a byte boundary nothing is skipped.
    void align_to_byte()
    {
        if (bit_index != 0) {
            bit_index = 0;
            ++position;
        }
    }

    // Ignores bit_index, so align_to_byte must come first when bits were read before.
    bool read_byte(uint8_t& byte)
    {
        if (position >= length)
            return false;
        byte = data[position++];
        return true;
    }

private:
    // Not owned: the buffer must outlive the reader.
    const uint8_t* data;
    size_t length;
    // The byte that holds the next bit; bit_index, 0 to 7, is the place in it.
    size_t position;
    int bit_index { 0 };
};

// A child index of -1 means that no code goes that way.
struct HuffmanNode {
    int left { -1 };
    int right { -1 };
    int symbol { inner_node };
};

// Nodes live in one array, children by index; node 0 is the root.
using HuffmanTree = std::vector<HuffmanNode>;

// The canonical codes of RFC 1951 3.2.2 for the given lengths; false when the lengths are
// over-subscribed, which would give two symbols the same code or one code the prefix of another.
bool canonical_codes(const int* lengths, int count, std::vector<uint32_t>& codes)
{
    // Indexed by code length, so each length must lie between 0 and 15.
    std::array<int, max_code_length + 1> length_count {};
    for (int i = 0; i < count; ++i)
        ++length_count[lengths[i]];
    // Length 0 means an unused symbol. Counting those would shift the first code of length 1 and
    // all codes after it.
    length_count[0] = 0;

    // The number of codes still free at each length, doubling with every further bit. Lengths 1,
    // 2, 2 leave 1 and then 0; three codes of length 1 give 2 - 3 = -1 and are refused. Codes left
    // over at the end are accepted.
    int available = 1;
    for (int bits = 1; bits <= max_code_length; ++bits) {
        available = available * 2 - length_count[bits];
        if (available < 0)
            return false;
    }

    // The first code of each length follows from the shorter ones. Lengths 2, 1, 3, 3 give the
    // first codes 0, 10 and 110 in binary, so the four symbols get 10, 0, 110 and 111. Among equal
    // lengths the lower symbol gets the lower code.
    std::array<uint32_t, max_code_length + 2> next_code {};
    uint32_t code = 0;
    for (int bits = 1; bits <= max_code_length; ++bits) {
        code = (code + length_count[bits - 1]) << 1;
        next_code[bits] = code;
    }
    // Unused symbols keep code 0, which is also a real code; only their length tells them apart.
    codes.assign(count, 0);
    for (int i = 0; i < count; ++i) {
        if (lengths[i] != 0)
            codes[i] = next_code[lengths[i]]++;
    }
    return true;
}

// Enters each code as a path from the root, adding nodes where the path is new. No code is the
// prefix of another, so a path never runs through a finished leaf. When all lengths are 0 only the
// root remains, and decode_symbol then fails on its first bit.
bool build_huffman_tree(const int* lengths, int count, HuffmanTree& tree)
{
    std::vector<uint32_t> codes;
    if (!canonical_codes(lengths, count, codes))
        return false;
    tree.assign(1, HuffmanNode {});
    for (int symbol = 0; symbol < count; ++symbol) {
        int length = lengths[symbol];
        if (length == 0)
            continue;
        int node = 0;
        // Starts at the highest bit of the code, the one decode_symbol reads first.
        for (int bit = length - 1; bit >= 0; --bit) {
            bool right = (codes[symbol] >> bit) & 1;
            int child = right ? tree[node].right : tree[node].left;
            if (child < 0) {
                // The new index is the size before the push. Nodes are reached by index
                // throughout, because push_back may move the array and would leave references
                // dangling.
                child = static_cast<int>(tree.size());
                tree.push_back(HuffmanNode {});
                if (right)
                    tree[node].right = child;
                else
                    tree[node].left = child;
            }
            node = child;
        }
        tree[node].symbol = symbol;
    }
    return true;
}

// Codes are stored most significant bit first; a walk that leaves the tree (an incomplete code)
// fails the stream.
bool decode_symbol(BitReader& bits, const HuffmanTree& tree, int& symbol)
{
    int node = 0;
    while (tree[node].symbol == inner_node) {
        uint32_t bit;
        if (!bits.read_bit(bit))
            return false;
        node = bit ? tree[node].right : tree[node].left;
        if (node < 0)
            return false;
    }
    symbol = tree[node].symbol;
    return true;
}

// The lengths fill the code space exactly: 152 codes of 8 bits, 112 of 9 and 24 of 7. Symbols 286
// and 287 are needed for that although length_from_code rejects them.
void fixed_code_lengths(std::array<int, literal_length_codes>& lengths)
{
    for (int i = 0; i < literal_length_codes; ++i) {
        if (i <= 143)
            lengths[i] = 8;
        else if (i <= 255)
            lengths[i] = 9;
        else if (i <= 279)
            lengths[i] = 7;
        else
            lengths[i] = 8;
    }
}

// Works in two stages: a small code is read first, and with it the lengths of the literal and
// distance codes are decoded as one list. The list is split only at the end, so a repeat may run
// from the literal part into the distance part.
bool read_dynamic_code_lengths(BitReader& bits, HuffmanTree& literals, HuffmanTree& distances)
{
    // The order in which the 3-bit lengths are stored. Between 4 and 19 of them are present, and
    // those left out stay 0, meaning unused.
    static constexpr int order[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
    uint32_t hlit, hdist, hclen;
    if (!bits.read_bits(5, hlit) || !bits.read_bits(5, hdist) || !bits.read_bits(4, hclen))
        return false;
    int literal_count = static_cast<int>(hlit) + 257;
    int distance_count = static_cast<int>(hdist) + 1;

    int code_length_lengths[19] = {};
    for (uint32_t i = 0; i < hclen + 4; ++i) {
        uint32_t length;
        if (!bits.read_bits(3, length))
            return false;
        code_length_lengths[order[i]] = static_cast<int>(length);
    }
    HuffmanTree code_length_tree;
    if (!build_huffman_tree(code_length_lengths, 19, code_length_tree))
        return false;

    int total = literal_count + distance_count;
    // Holds 320 lengths, the largest total the two counts can give.
    std::array<int, literal_length_codes + distance_codes> lengths {};
    int filled = 0;
    while (filled < total) {
        int symbol;
        if (!decode_symbol(bits, code_length_tree, symbol))
            return false;
        // Symbols 0 to 15 are code lengths themselves; the higher ones are repeats.
        if (symbol < 16) {
            lengths[filled++] = symbol;
            continue;
        }
        int value = 0;
        uint32_t repeat;
        // Symbol 16 repeats the previous length 3 to 6 times, so it cannot come first. Symbol 17
        // stands for 3 to 10 zeros and 18 for 11 to 138: extra bits of value 5 after an 18 give 16
        // zeros.
        if (symbol == 16) {
            if (filled == 0 || !bits.read_bits(2, repeat))
                return false;
            value = lengths[filled - 1];
            repeat += 3;
        } else if (symbol == 17) {
            if (!bits.read_bits(3, repeat))
                return false;
            repeat += 3;
        } else {
            if (!bits.read_bits(7, repeat))
                return false;
            repeat += 11;
        }
        // Tested before writing, which keeps the run inside the array and makes the loop end with
        // exactly total lengths.
        if (filled + static_cast<int>(repeat) > total)
            return false;
        for (uint32_t i = 0; i < repeat; ++i)
            lengths[filled++] = value;
    }
    return build_huffman_tree(lengths.data(), literal_count, literals)
        && build_huffman_tree(lengths.data() + literal_count, distance_count, distances);
}

// The table gives the smallest length of a symbol and the extra bits are added to it. Symbol 270
// has base 23 and (270 - 265) / 4 + 1 = 2 extra bits, so it covers 23 to 26.
bool length_from_code(BitReader& bits, int symbol, uint32_t& length)
{
    static constexpr uint16_t base[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
        35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
    int index = symbol - 257;
    if (index < 0 || index >= 29)
        return false;
    // These symbols have no extra bits. The formula below would wrongly take 6 bits for 285 and
    // one for 264.
    if (symbol <= 264 || symbol == 285) {
        length = base[index];
        return true;
    }
    uint32_t extra;
    if (!bits.read_bits((symbol - 265) / 4 + 1, extra))
        return false;
    length = base[index] + extra;
    return true;
}

// Same scheme as for lengths: symbol 10 has base 33 and (10 - 2) / 2 = 4 extra bits, so extra bits
// of value 3 give distance 36. Symbols 30 and 31 fit the fixed five-bit code but have no distance.
bool distance_from_code(BitReader& bits, int symbol, uint32_t& distance)
{
    static constexpr uint16_t base[30] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
        257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
    if (symbol < 0 || symbol >= 30)
        return false;
    if (symbol <= 3) {
        distance = base[symbol];
        return true;
    }
    uint32_t extra;
    if (!bits.read_bits((symbol - 2) / 2, extra))
        return false;
    distance = base[symbol] + extra;
    return true;
}

class Inflater {
public:
    // The window size serves as a modulus and must not be 0; inflate_zlib passes 256 to 32768.
    Inflater(BitReader& bits, ByteSink& sink, size_t window_size)
        : bits(bits)
        , sink(sink)
        , window(window_size)
    {
    }

    // The window and the produced count carry over from block to block, so a copy may reach into
    // an earlier block. Type 3 matches no branch, leaves ok false and fails the stream.
    bool run()
    {
        for (;;) {
            uint32_t final_block, type;
            if (!bits.read_bits(1, final_block) || !bits.read_bits(2, type))
                return false;
            bool ok = false;
            if (type == 0)
                ok = stored_block();
            else if (type == 1)
                ok = fixed_block();
            else if (type == 2)
                ok = dynamic_block();
            if (!ok)
                return false;
            if (final_block)
                return true;
        }
    }

private:
    bool emit(uint8_t byte)
    {
        // Output byte 300 of a 256-byte window lands in slot 300 % 256 = 44, over a byte that is
        // no longer needed.
        window[produced % window.size()] = byte;
        ++produced;
        return sink.put_byte(byte);
    }

    bool stored_block()
    {
        // Stored data begins on a byte boundary. All four header bytes must be consumed to reach
        // it, though the length comes from the first two; a length of 0 is an empty block.
        bits.align_to_byte();
        uint8_t header[4];
        for (uint8_t& byte : header) {
            if (!bits.read_byte(byte))
                return false;
        }
        uint32_t length = read_u16le(header);
        for (uint32_t i = 0; i < length; ++i) {
            uint8_t byte;
            if (!bits.read_byte(byte) || !emit(byte))
                return false;
        }
        return true;
    }

    bool fixed_block()
    {
        std::array<int, literal_length_codes> lengths;
        fixed_code_lengths(lengths);
        HuffmanTree literals;
        // The result needs no test, since the fixed lengths are never over-subscribed.
        build_huffman_tree(lengths.data(), literal_length_codes, literals);
        return codes(literals, nullptr);
    }

    bool dynamic_block()
    {
        HuffmanTree literals, distances;
        return read_dynamic_code_lengths(bits, literals, distances) && codes(literals, &distances);
    }

    // Without a distance tree the distance is the fixed five-bit code, most significant bit first.
    bool read_distance_symbol(const HuffmanTree* distances, int& symbol)
    {
        if (distances)
            return decode_symbol(bits, *distances, symbol);
        symbol = 0;
        for (int i = 0; i < 5; ++i) {
            uint32_t bit;
            if (!bits.read_bit(bit))
                return false;
            symbol = (symbol << 1) | static_cast<int>(bit);
        }
        return true;
    }

    bool codes(const HuffmanTree& literals, const HuffmanTree* distances)
    {
        for (;;) {
            int symbol;
            if (!decode_symbol(bits, literals, symbol))
                return false;
            if (symbol < 256) {
                if (!emit(static_cast<uint8_t>(symbol)))
                    return false;
                continue;
            }
            // Symbol 256 ends the block and is the only successful way out of this loop.
            if (symbol == 256)
                return true;
            uint32_t length, distance;
            int distance_symbol;
            // The evaluation order matters: length code, its extra bits, distance code, its extra
            // bits, just as they lie in the stream.
            if (!length_from_code(bits, symbol, length) || !read_distance_symbol(distances, distance_symbol)
                || !distance_from_code(bits, distance_symbol, distance))
                return false;
            // A distance reaching before the output or beyond the window would read bytes that
            // were never written.
            if (distance > produced || distance > window.size())
                return false;
            // Since produced grows with each emit, the source moves along and may run into bytes
            // this copy has just written. With distance 3 after "abc", a length of 7 gives
            // "abcabca"; a block copy would not do.
            for (uint32_t i = 0; i < length; ++i) {
                if (!emit(window[(produced - distance) % window.size()]))
                    return false;
            }
        }
    }

    BitReader& bits;
    ByteSink& sink;
    std::vector<uint8_t> window;
    size_t produced { 0 };
};

}

bool inflate_zlib(const uint8_t* data, size_t length, ByteSink& sink)
{
    if (length < 2)
        return false;
    uint8_t cmf = data[0];
    uint8_t flg = data[1];
    // The low half of the first byte must name deflate, method 8, and its high half gives the
    // window size: 0x78 means 1 << (7 + 8) = 32768 bytes. Bit 0x20 of the second byte announces a
    // preset dictionary, which callers have no way to pass, so such a stream is refused.
    int cinfo = cmf >> 4;
    // RFC 1950 allows windows of up to 32 KiB; small windows are legitimate.
    if ((cmf & 0x0F) != 8 || (flg & 0x20) != 0 || cinfo > 7)
        return false;
    BitReader bits(data, length, 2);
    Inflater inflater(bits, sink, size_t { 1 } << (cinfo + 8));
    return inflater.run();
}
