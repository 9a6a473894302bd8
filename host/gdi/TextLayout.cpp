/*
 * Turns UTF-16 text into lines of code points with their pixel widths. lay_out drives the work: it
 * decodes the text, strips prefixes into a parallel array of marks, and makes each paragraph one
 * line through line_from or several through wrap; add_ellipsis may then shorten them. Widths come
 * from stepping advance along the line from position 0, because the width of a tab depends on
 * where it starts.
 */
#include "host/gdi/TextLayout.h"

#include "host/gdi/FontFace.h"
#include "host/kernel/TextConversion.h"

#include <algorithm>

namespace cehost {

namespace {

// Code points of the text; an unpaired surrogate shows as U+FFFD.
std::vector<uint32_t> code_points(std::wstring_view text)
{
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t unit = uint16_t(text[i]);
        if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(uint16_t(text[i + 1]))) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of i skips the low half.
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (uint16_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

bool is_break(uint32_t c) { return c == '\r' || c == '\n'; }

}

TextLayout::TextLayout(FontFace& face, UINT format) : face(face), format(format)
{
    // The lower bound of 1 matters because a tab_width of 0 means tabs are not expanded, and
    // advance divides by it.
    if (format & DT_EXPANDTABS)
        tab_width = 8 * std::max(1, face.glyph('x').advance);
}

int TextLayout::advance(int position, uint32_t c) const
{
    // Goes to the next stop strictly after the position: with a tab width of 40, 39 leads to 40
    // and 40 leads to 80.
    if (c == '\t' && tab_width)
        return (position / tab_width + 1) * tab_width;
    return position + face.glyph(c).advance;
}

int TextLayout::width_of(const std::vector<uint32_t>& chars, size_t count) const
{
    int x = 0;
    for (size_t i = 0; i < count && i < chars.size(); ++i)
        x = advance(x, chars[i]);
    return x;
}

TextLine TextLayout::line_from(const std::vector<uint32_t>& chars, const std::vector<int>& marks, size_t from, size_t to) const
{
    TextLine line;
    line.chars.assign(chars.begin() + ptrdiff_t(from), chars.begin() + ptrdiff_t(to));
    // Marks are indexed like the whole text, the mnemonic from the line's start. If several
    // characters are marked, the last one wins.
    for (size_t i = from; i < to; ++i)
        if (marks[i])
            line.mnemonic = int(i - from);
    line.width = width_of(line.chars, line.chars.size());
    return line;
}

void TextLayout::wrap(const std::vector<uint32_t>& chars, const std::vector<int>& marks, size_t from, size_t to, int max_width,
                      std::vector<TextLine>& out) const
{
    // Greedy: words join the line while it fits; the spaces where a line breaks are dropped, and a
    // word wider than the rectangle stands alone on its line. Widths grow word by word, so a long
    // paragraph costs one pass.
    size_t start = from;
    while (true) {
        size_t fitted = start;
        int width = 0;
        while (fitted < to) {
            size_t word_end = fitted;
            int grown = width;
            while (word_end < to && chars[word_end] == ' ')
                grown = advance(grown, chars[word_end++]);
            while (word_end < to && chars[word_end] != ' ')
                grown = advance(grown, chars[word_end++]);
            // The first word is accepted whatever its width, so each pass moves forward and the
            // loop ends. With 10-pixel characters and a limit of 50, "ab cd ef" breaks into "ab
            // cd" and "ef".
            if (fitted > start && grown > max_width)
                break;
            fitted = word_end;
            width = grown;
        }
        // Also reached with an empty range, so a blank paragraph keeps its own empty line.
        out.push_back(line_from(chars, marks, start, fitted));
        size_t next = fitted;
        while (next < to && chars[next] == ' ')
            ++next;
        if (next >= to)
            return;
        start = next;
    }
}

void TextLayout::add_ellipsis(TextLine& line, int max_width) const
{
    if (line.width <= max_width)
        return;
    const std::vector<uint32_t> dots { '.', '.', '.' };
    int dots_width = width_of(dots, dots.size());
    // The longest beginning that leaves room for the dots.
    size_t keep = 0;
    int x = 0;
    while (keep < line.chars.size()) {
        int next = advance(x, line.chars[keep]);
        // With 10-pixel characters and dots and a limit of 60, three characters stay. If even the
        // dots do not fit, nothing is kept and the line is the dots alone.
        if (next + dots_width > max_width)
            break;
        x = next;
        ++keep;
    }
    line.chars.resize(keep);
    line.chars.insert(line.chars.end(), dots.begin(), dots.end());
    // A mark on a character that was cut would otherwise underline a dot or point past the end.
    if (line.mnemonic >= int(keep))
        line.mnemonic = -1;
    line.width = width_of(line.chars, line.chars.size());
}

std::vector<TextLine> TextLayout::lay_out(std::wstring_view text, int max_width)
{
    std::vector<uint32_t> source = code_points(text);
    std::vector<uint32_t> chars;
    std::vector<int> marks;
    chars.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        uint32_t c = source[i];
        // Each character pushed gets one mark, so the two arrays share indexes. "A&&B &C" becomes
        // "A&B C" with index 4 marked; a lone '&' at the very end is dropped.
        if (!(format & DT_NOPREFIX) && c == '&') {
            // "&&" is a literal '&'; a single '&' marks the character after it.
            if (i + 1 >= source.size())
                break;
            ++i;
            chars.push_back(source[i]);
            marks.push_back(source[i] != '&');
            continue;
        }
        if ((format & DT_SINGLELINE) && is_break(c))
            continue;
        chars.push_back(c);
        marks.push_back(0);
    }

    std::vector<TextLine> lines;
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < chars.size() && !is_break(chars[end]))
            ++end;
        if (format & DT_WORDBREAK && !(format & DT_SINGLELINE))
            wrap(chars, marks, start, end, max_width, lines);
        else
            lines.push_back(line_from(chars, marks, start, end));
        if (end >= chars.size())
            break;
        // A carriage return with its line feed counts as one break, so two such pairs between
        // words leave one empty line. A break that ends the text adds no line after it.
        start = end + (chars[end] == '\r' && end + 1 < chars.size() && chars[end + 1] == '\n' ? 2 : 1);
        if (start >= chars.size())
            break;
    }
    if (format & DT_END_ELLIPSIS)
        for (TextLine& line : lines)
            add_ellipsis(line, max_width);
    return lines;
}

}
