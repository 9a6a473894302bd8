/*
 * Encodes and decodes UTF-8 forms of one to six bytes. to_utf8 goes over the text twice:
 * utf8_length adds up the exact size, then utf8_encode fills the buffer, so the two have to agree
 * on each length. from_utf8 takes the length and first bits from classify_lead and adds six bits
 * for each byte that follows.
 */
#include "base/Utf8.h"

int utf8_length(uint32_t value)
{
    if (value < 0x80)
        return 1;
    if (value < 0x800)
        return 2;
    if (value < 0x10000)
        return 3;
    if (value < 0x200000)
        return 4;
    if (value < 0x4000000)
        return 5;
    if (value < 0x80000000)
        return 6;
    return 0;
}

int utf8_encode(uint32_t value, BYTE* output)
{
    static const BYTE lead_marks[7] = { 0, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC };
    int length = utf8_length(value);
    if (length == 0)
        return 0;
    // Filled from the last byte backwards, six bits at a time, so that the bits left over belong
    // to the lead byte: 0x20AC gives AC, then 82, then E2.
    for (int i = length - 1; i > 0; --i) {
        output[i] = BYTE(0x80 | (value & 0x3F));
        value >>= 6;
    }
    output[0] = BYTE(lead_marks[length] | value);
    return length;
}

ByteBuffer to_utf8(const std::wstring& text)
{
    int total = 0;
    for (wchar_t unit : text)
        total += utf8_length(uint32_t(unit) & 0xFFFF);
    ByteBuffer bytes(total);
    BYTE* out = bytes.writable_data();
    for (wchar_t unit : text)
        out += utf8_encode(uint32_t(unit) & 0xFFFF, out);
    return bytes;
}

namespace {

// Length of the form a lead byte starts, with its value bits; 0 for a byte no form starts with.
int classify_lead(BYTE lead, uint32_t& bits)
{
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        bits = lead & 0x1F;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        bits = lead & 0x0F;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        bits = lead & 0x07;
        return 4;
    }
    if ((lead & 0xFC) == 0xF8) {
        bits = lead & 0x03;
        return 5;
    }
    if ((lead & 0xFE) == 0xFC) {
        bits = lead & 0x01;
        return 6;
    }
    return 0;
}

}

std::wstring from_utf8(const BYTE* bytes, int count)
{
    std::wstring text;
    if (count <= 0)
        return text;
    // Each form has at least one byte and gives one unit, so count is an upper bound.
    text.reserve(size_t(count));
    int at = 0;
    while (at < count) {
        uint32_t value = 0;
        int length = classify_lead(bytes[at], value);
        // A form cut off by the end of the input stops the decoding; the text before it is kept.
        if (length == 0 || count - at < length)
            break;
        int i = 1;
        for (; i < length && (bytes[at + i] & 0xC0) == 0x80; ++i)
            value = value * 64 + (bytes[at + i] & 0x3F);
        if (i < length)
            break;
        text.push_back(wchar_t(value & 0xFFFF));
        at += length;
    }
    return text;
}
