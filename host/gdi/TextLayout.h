#pragma once
// Lines of text as DrawTextW lays them out: prefixes taken out, lines split at line breaks,
// wrapped at spaces and cut with an ellipsis to the rectangle's width.
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace cehost {

class FontFace;

struct TextLine {
    std::vector<uint32_t> chars;
    // The character a '&' prefix marks, drawn underlined; -1 for none.
    int mnemonic { -1 };
    int width { 0 };
};

class TextLayout {
public:
    TextLayout(FontFace& face, UINT format);

    std::vector<TextLine> lay_out(std::wstring_view text, int max_width);
    int width_of(const std::vector<uint32_t>& chars, size_t count) const;
    // Where the next character starts after `c` drawn at `position` (tab stops count from 0).
    int advance(int position, uint32_t c) const;

private:
    TextLine line_from(const std::vector<uint32_t>& chars, const std::vector<int>& marks, size_t from, size_t to) const;
    void wrap(const std::vector<uint32_t>& chars, const std::vector<int>& marks, size_t from, size_t to, int max_width,
              std::vector<TextLine>& out) const;
    void add_ellipsis(TextLine& line, int max_width) const;

    FontFace& face;
    UINT format;
    int tab_width { 0 };
};

}
